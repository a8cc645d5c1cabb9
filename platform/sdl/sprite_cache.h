// SVG pictures rasterised at the size they are drawn, kept in an LRU of textures and on disk.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend.h"
#include "platform/disk_cache.h"
#include "platform/lru_cache.h"
#include "platform/sdl/sdl_handles.h"

namespace platform {

// A sprite blown up past this is stretched from a texture of this size instead of one the size of a wall.
inline constexpr int kMaxRasterSide = 4096;

class SpriteCache {
 public:
  struct Options {
    // While a picture changes size from frame to frame (an animation), it is drawn from a raster
    // already made if that is at least the wanted size and at most twice it ("a stand-in"), and a
    // new raster is made at a bucketed size rather than the exact one. Once the picture is drawn at
    // the same size two frames in a row it gets a raster of that size. Off (headless, so that a
    // screenshot never depends on what was drawn before): every picture is drawn from a raster
    // within 3 % of its size.
    bool standIns = false;
    DiskCache* disk = nullptr;  // rasters of earlier runs; null: none
    int threads = 1;            // for a frame that needs several new rasters
  };

  SpriteCache(SDL_Renderer* renderer, Options options);

  // Frame protocol: BeginFrame, Want for every sprite the frame draws, MakeWanted (which makes all
  // missing rasters at once, on several threads), then Get for each draw.
  void BeginFrame();
  // `tint` is the one the sprite will be drawn with, so a big opaque picture can be tinted in place
  // while it is made, off the drawing thread.
  void Want(const SvgImage& image, int w, int h, Color8 tint = {});
  void MakeWanted();

  struct Hit {
    SDL_Texture* texture = nullptr;
    bool opaque = false;   // every pixel has full alpha
    bool tinted = false;   // the texture already carries the tint asked for: draw it untinted
    bool standIn = false;  // a raster of another size, stretched
  };
  // Null texture if the picture cannot be drawn. Makes the raster on the spot if it was not wanted.
  Hit Get(const SvgImage& image, int w, int h, Color8 tint = {});
  void Clear();
  // Get would give a raster of exactly w×h (drawn as a plain copy, not stretched).
  bool Exact(const SvgImage& image, int w, int h) const;

  uint64_t rasters() const { return rasters_; }    // rasterised from SVG
  uint64_t diskHits() const { return diskHits_; }  // read from the disk cache instead
  size_t cacheBytes() const { return cache_.bytes(); }
  size_t budgetBytes() const { return cache_.budget(); }  // grows with the output's size
  int standIns() const { return standIns_; }              // draws of this frame from a raster of another size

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
  struct Raster {
    TexturePtr texture;
    bool opaque = false;
    // Tints of the frames that drew it (kMixedTint when one frame used several), and the tint its
    // pixels were multiplied by in place (white: none).
    uint32_t tintNow = 0, tintBefore = 0;
    uint64_t tintFrame = 0;
    uint32_t bakedTint = 0xFFFFFF;
  };
  // What to draw a request from: a raster the cache holds, or the size of one to make.
  struct Choice {
    bool have = false;
    int w = 0, h = 0;
    bool standIn = false;
    bool settles = false;  // made for a picture at rest: the image's stale animation rasters may go
  };
  Choice Choose(const SvgImage& image, int w, int h) const;
  void DropStale(uint64_t id, int keepW, int keepH);
  bool Tint(const SvgImage& image, Raster& raster, int w, int h, uint32_t rgb);
  struct Wanted {
    const SvgImage* image;
    Choice choice;
    uint32_t tint = 0xFFFFFF;  // tint in place if it turns out opaque (software, big pictures only)
  };
  void Make(std::vector<Wanted>& wanted);

  SDL_Renderer* renderer_;
  Options options_;
  bool software_ = false;  // textures can be written in place
  LruCache<Key, Raster, KeyHash> cache_;
  std::unordered_map<uint64_t, std::vector<std::pair<int, int>>> sizes_;  // what the cache holds per picture
  std::unordered_map<Key, uint64_t, KeyHash> lastUse_;                    // frame of each raster's last draw
  std::unordered_set<uint64_t> broken_;  // pictures that failed, so the warning comes once
  // The sizes asked for in this frame and the last one: a request seen in both is a picture at rest.
  std::unordered_set<Key, KeyHash> asked_, askedBefore_;
  std::vector<Wanted> wanted_;
  uint64_t frame_ = 0;
  uint64_t rasters_ = 0, diskHits_ = 0;
  int standIns_ = 0;
};

}  // namespace platform
