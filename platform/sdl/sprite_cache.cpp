// SVG pictures rasterised at the size they are drawn; stand-ins while they change size.
#include "platform/sdl/sprite_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/svg_raster.h"

namespace platform {

namespace {

// The pictures of the busiest screen at 720 x 1280 fit with room to spare. A bigger output needs more
// in proportion (a phone's 1080 x 2400 about three times as much), or each frame would rasterise again
// what the one before evicted.
constexpr size_t kSpriteBudgetBytes = 64u << 20;
constexpr int64_t kBudgetPixels = 720 * 1280;

size_t BudgetFor(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return kSpriteBudgetBytes;
  const double scale = double(int64_t(w) * h) / double(kBudgetPixels);
  return std::max(kSpriteBudgetBytes, static_cast<size_t>(double(kSpriteBudgetBytes) * scale));
}
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMixedTint = 0xFF000000u;
// Smaller pictures cost little to tint while drawing; a whole-screen background costs 3 ms a frame.
constexpr int64_t kTintInPlacePixels = 256 * 256;
constexpr float kReuseTolerance = 0.03f;
constexpr uint64_t kStaleFrames = 90;

bool Near(int have, int want) {
  return std::abs(have - want) <= std::max(1.0f, want * kReuseTolerance);
}

bool Covers(int have, int want) {
  return have >= want && have <= 2 * want;
}

// Steps of 2^(1/4) (19 %) in the longer side: a growing picture gets a new raster every fifth of its
// growth at most, and the same animation played again asks for the same sizes (found on disk too).
std::pair<int, int> Bucket(int w, int h) {
  const int side = std::max(w, h);
  const int bucket = static_cast<int>(std::ceil(std::exp2(std::ceil(4 * std::log2(double(side)) - 1e-9) / 4)));
  if (bucket <= side || bucket > kMaxRasterSide) return {w, h};
  const double f = double(bucket) / side;
  return {std::min(kMaxRasterSide, static_cast<int>(std::ceil(w * f))),
          std::min(kMaxRasterSide, static_cast<int>(std::ceil(h * f)))};
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, Options options)
    : renderer_(renderer), options_(options), cache_(kSpriteBudgetBytes, [this](const Key& key) {
        lastUse_.erase(key);
        auto it = sizes_.find(key.id);
        if (it == sizes_.end()) return;
        std::erase(it->second, std::pair{key.w, key.h});
        if (it->second.empty()) sizes_.erase(it);
      }) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void SpriteCache::BeginFrame() {
  ++frame_;
  cache_.SetBudget(BudgetFor(renderer_));
  askedBefore_.swap(asked_);
  asked_.clear();
  wanted_.clear();
  standIns_ = 0;
}

SpriteCache::Choice SpriteCache::Choose(const SvgImage& image, int w, int h) const {
  const auto it = sizes_.find(image.id);
  const std::vector<std::pair<int, int>>* held = it == sizes_.end() ? nullptr : &it->second;
  if (held) {
    const std::pair<int, int>* best = nullptr;
    int bestDiff = 0;
    for (const auto& size : *held) {
      if (!Near(size.first, w) || !Near(size.second, h)) continue;
      const int diff = std::abs(size.first - w) + std::abs(size.second - h);
      if (!best || diff < bestDiff) best = &size, bestDiff = diff;
    }
    if (best) return {true, best->first, best->second, false, false};
  }
  const bool moving = options_.standIns && !askedBefore_.contains(Key{image.id, w, h});
  if (!moving || !held) return {false, w, h, false, options_.standIns && held};
  const std::pair<int, int>* cover = nullptr;
  for (const auto& size : *held) {
    if (!Covers(size.first, w) || !Covers(size.second, h)) continue;
    if (!cover || int64_t(size.first) * size.second < int64_t(cover->first) * cover->second) cover = &size;
  }
  if (cover) return {true, cover->first, cover->second, true, false};
  const auto [bw, bh] = Bucket(w, h);
  return {false, bw, bh, !Near(bw, w) || !Near(bh, h), false};
}

void SpriteCache::Want(const SvgImage& image, int w, int h, Color8 tint) {
  if (w < 1 || h < 1 || broken_.contains(image.id)) return;
  asked_.insert(Key{image.id, w, h});
  const Choice c = Choose(image, w, h);
  if (c.have) {
    cache_.Find(Key{image.id, c.w, c.h});  // counts as a use, so making the others cannot evict it
    return;
  }
  const uint32_t rgb = uint32_t(tint.r) << 16 | uint32_t(tint.g) << 8 | tint.b;
  const bool tintable = software_ && tint.a == 255 && rgb != kWhite && int64_t(c.w) * c.h >= kTintInPlacePixels;
  for (Wanted& other : wanted_) {
    if (other.image->id != image.id || other.choice.w != c.w || other.choice.h != c.h) continue;
    if (other.tint != (tintable ? rgb : kWhite)) other.tint = kWhite;  // drawn in two tints: tint none
    return;
  }
  wanted_.push_back({&image, c, tintable ? rgb : kWhite});
}

void SpriteCache::MakeWanted() {
  Make(wanted_);
  wanted_.clear();
}

void SpriteCache::Make(std::vector<Wanted>& wanted) {
  if (wanted.empty()) return;
  // A software texture is plain memory: the pixels are read or rasterised straight into it.
  // Elsewhere they go through a buffer and are uploaded.
  std::vector<RasterJob> jobs(wanted.size());
  std::vector<TexturePtr> textures(wanted.size());
  std::vector<std::vector<uint32_t>> buffers(wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    const auto& [image, c, tint] = wanted[i];
    RasterJob& job = jobs[i];
    job.image = image;
    job.w = c.w, job.h = c.h;
    job.tintIfOpaque = tint;
    textures[i].reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, c.w, c.h));
    if (!textures[i]) {
      job.error = std::string("no texture: ") + SDL_GetError();
      continue;
    }
    void* pixels = nullptr;
    if (software_ && SDL_LockTexture(textures[i].get(), nullptr, &pixels, &job.pitch) == 0) {
      job.pixels = static_cast<uint32_t*>(pixels);
    } else {
      buffers[i].resize(size_t(c.w) * size_t(c.h));
      job.pixels = buffers[i].data();
      job.pitch = c.w * 4;
    }
  }
  std::vector<RasterJob> runnable;
  std::vector<size_t> index;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (!jobs[i].pixels) continue;
    runnable.push_back(jobs[i]);
    index.push_back(i);
  }
  RunRasterJobs(runnable, options_.disk, options_.threads);
  for (size_t r = 0; r < runnable.size(); ++r) jobs[index[r]] = std::move(runnable[r]);

  for (size_t i = 0; i < wanted.size(); ++i) {
    const auto& [image, c, tint] = wanted[i];
    RasterJob& job = jobs[i];
    TexturePtr& texture = textures[i];
    if (texture && software_ && buffers[i].empty()) SDL_UnlockTexture(texture.get());
    if (job.ok && !buffers[i].empty() && SDL_UpdateTexture(texture.get(), nullptr, job.pixels, job.pitch) != 0) {
      job.ok = false;
      job.error = SDL_GetError();
    }
    if (!job.ok) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "sprite: cannot rasterise '%s': %s", image->name.c_str(),
                  job.error.c_str());
      broken_.insert(image->id);
      continue;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    ++(job.fromDisk ? diskHits_ : rasters_);
    const Key key{image->id, c.w, c.h};
    Raster raster{std::move(texture), job.opaque};
    if (job.tinted != kWhite) {
      // As if the last frame had drawn it in this tint already, so Get keeps it tinted.
      raster.bakedTint = raster.tintNow = job.tinted;
      raster.tintFrame = frame_ - 1;
    }
    cache_.Insert(key, std::move(raster), size_t(c.w) * size_t(c.h) * 4);
    sizes_[image->id].emplace_back(c.w, c.h);
    lastUse_[key] = frame_;
    if (c.settles) DropStale(image->id, c.w, c.h);
  }
}

// A picture that came to rest keeps only the rasters drawn in the last kStaleFrames frames: the
// animation's intermediate sizes would otherwise sit in memory until the budget pushes them out.
// Not only this frame's: many particles of one picture are drawn at a handful of sizes at once, one
// of which comes to rest every frame or so, and dropping the others would make them all again.
void SpriteCache::DropStale(uint64_t id, int keepW, int keepH) {
  auto it = sizes_.find(id);
  if (it == sizes_.end()) return;
  std::vector<Key> stale;
  for (const auto& [w, h] : it->second) {
    const Key key{id, w, h};
    if (w == keepW && h == keepH) continue;
    auto use = lastUse_.find(key);
    if (use == lastUse_.end() || use->second + kStaleFrames < frame_) stale.push_back(key);
  }
  for (const Key& key : stale) cache_.Erase(key);
}

// Software only: a big opaque picture drawn with one tint frame after frame (the themed background)
// gets that tint multiplied into its pixels, so drawing it is a plain copy rather than a multiply
// per pixel. The product is the one SDL's blitter computes, (c × m) / 255, so the picture is the
// same. Another tint later needs the untinted pixels again: from disk, or rasterised afresh.
bool SpriteCache::Tint(const SvgImage& image, Raster& raster, int w, int h, uint32_t rgb) {
  if (raster.bakedTint == rgb) return true;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(raster.texture.get(), nullptr, &pixels, &pitch) != 0) return false;
  bool ok = true;
  if (raster.bakedTint != kWhite) {
    RasterJob job;
    job.image = &image;
    job.w = w, job.h = h;
    job.pixels = static_cast<uint32_t*>(pixels);
    job.pitch = pitch;
    std::vector<RasterJob> jobs{std::move(job)};
    RunRasterJobs(jobs, options_.disk, 1);
    ok = jobs[0].ok;
    if (ok) {
      raster.bakedTint = kWhite;
      ++(jobs[0].fromDisk ? diskHits_ : rasters_);
    }
  }
  if (ok && rgb != kWhite) {
    MultiplyRgb(static_cast<uint32_t*>(pixels), w, h, pitch, rgb);
    raster.bakedTint = rgb;
  }
  SDL_UnlockTexture(raster.texture.get());
  return ok;
}

SpriteCache::Hit SpriteCache::Get(const SvgImage& image, int w, int h, Color8 tint) {
  if (w < 1 || h < 1 || broken_.contains(image.id)) return {};
  Choice c = Choose(image, w, h);
  if (!c.have) {
    std::vector<Wanted> one{{&image, c}};
    Make(one);
    c = Choose(image, w, h);
    if (!c.have) return {};
  }
  const Key key{image.id, c.w, c.h};
  Raster* raster = cache_.Find(key);
  if (!raster) return {};
  lastUse_[key] = frame_;
  if (c.standIn) ++standIns_;

  const uint32_t rgb = uint32_t(tint.r) << 16 | uint32_t(tint.g) << 8 | tint.b;
  if (raster->tintFrame != frame_) {
    raster->tintBefore = raster->tintFrame + 1 == frame_ ? raster->tintNow : kMixedTint;
    raster->tintNow = rgb;
    raster->tintFrame = frame_;
  } else if (raster->tintNow != rgb) {
    raster->tintNow = kMixedTint;
  }
  const bool bakeable = software_ && raster->opaque && tint.a == 255 && int64_t(c.w) * c.h >= kTintInPlacePixels;
  // Tinted in place only once the same tint held for a whole frame, so a tint that changes every
  // frame (a fade) or a picture drawn in two tints never pays for tinting the whole picture.
  const bool wantBaked = bakeable && rgb != kWhite && raster->tintBefore == rgb && raster->tintNow == rgb;
  if (wantBaked || raster->bakedTint != kWhite) {
    const uint32_t target = wantBaked ? rgb : kWhite;
    if (raster->bakedTint != target && !Tint(image, *raster, c.w, c.h, target)) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "sprite: cannot restore '%s'; it is not drawn", image.name.c_str());
      cache_.Erase(key);
      return {};
    }
  }
  return {raster->texture.get(), raster->opaque, raster->bakedTint != kWhite, c.standIn};
}

bool SpriteCache::Exact(const SvgImage& image, int w, int h) const {
  const Choice c = Choose(image, w, h);
  return c.have && c.w == w && c.h == h;
}

void SpriteCache::Clear() {
  cache_.Clear();
  sizes_.clear();
  lastUse_.clear();
  wanted_.clear();
}

}  // namespace platform
