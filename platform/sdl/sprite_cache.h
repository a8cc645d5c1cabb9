// SVG pictures rasterised at the size they are drawn, kept in an LRU of textures.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend.h"
#include "platform/lru_cache.h"
#include "platform/sdl/sdl_handles.h"

namespace platform {

class SpriteCache {
 public:
  explicit SpriteCache(SDL_Renderer* renderer);

  // A texture for `image` at about w×h pixels: one already made within a few percent is reused, so a
  // scale animation rasterises every few frames rather than every frame. Null if it cannot be drawn.
  SDL_Texture* Get(const SvgImage& image, int w, int h);
  void Clear();

  uint64_t rasters() const { return rasters_; }
  size_t cacheBytes() const { return cache_.bytes(); }

 private:
  struct Key {
    uint64_t id;
    int w, h;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<uint64_t>()(k.id * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h)));
    }
  };

  SDL_Renderer* renderer_;
  LruCache<Key, TexturePtr, KeyHash> cache_;
  std::unordered_map<uint64_t, std::vector<std::pair<int, int>>> sizes_;  // what the cache holds per picture
  std::unordered_set<uint64_t> broken_;  // pictures that failed, so the warning comes once
  uint64_t rasters_ = 0;
};

}  // namespace platform
