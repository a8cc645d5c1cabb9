// SVG pictures rasterised at the size they are drawn.
#include "platform/sdl/sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr size_t kSpriteBudgetBytes = 64u << 20;
constexpr float kReuseTolerance = 0.03f;

bool Near(int have, int want) {
  return std::abs(have - want) <= std::max(1.0f, want * kReuseTolerance);
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer)
    : renderer_(renderer), cache_(kSpriteBudgetBytes, [this](const Key& key) {
        auto it = sizes_.find(key.id);
        if (it == sizes_.end()) return;
        std::erase(it->second, std::pair{key.w, key.h});
        if (it->second.empty()) sizes_.erase(it);
      }) {}

SDL_Texture* SpriteCache::Get(const SvgImage& image, int w, int h) {
  if (w < 1 || h < 1) return nullptr;
  if (TexturePtr* hit = cache_.Find(Key{image.id, w, h})) return hit->get();
  if (auto it = sizes_.find(image.id); it != sizes_.end()) {
    const std::pair<int, int>* best = nullptr;
    int bestDiff = 0;
    for (const auto& size : it->second) {
      if (!Near(size.first, w) || !Near(size.second, h)) continue;
      const int diff = std::abs(size.first - w) + std::abs(size.second - h);
      if (!best || diff < bestDiff) best = &size, bestDiff = diff;
    }
    if (best) {
      const Key key{image.id, best->first, best->second};
      return cache_.Find(key)->get();
    }
  }
  if (broken_.contains(image.id)) return nullptr;

  SDL_RWops* rw = SDL_RWFromConstMem(image.svg.data(), static_cast<int>(image.svg.size()));
  SurfacePtr surface(rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr);
  if (rw) SDL_RWclose(rw);
  if (!surface) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "sprite: cannot rasterise '%s': %s", image.name.c_str(), IMG_GetError());
    broken_.insert(image.id);
    return nullptr;
  }
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "sprite: cannot make a texture for '%s': %s", image.name.c_str(),
                SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  ++rasters_;
  SDL_Texture* raw = texture.get();
  cache_.Insert(Key{image.id, w, h}, std::move(texture), size_t(surface->w) * size_t(surface->h) * 4);
  sizes_[image.id].emplace_back(w, h);
  return raw;
}

void SpriteCache::Clear() {
  cache_.Clear();
  sizes_.clear();
}

}  // namespace platform
