// Draws TextCmds with SDL2_ttf: runs on one baseline, Chinese-aware wrapping, outline and shadow, cached.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/damage.h"
#include "platform/disk_cache.h"
#include "platform/lru_cache.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/sdl_handles.h"

namespace platform {

class TextPainter {
 public:
  // With `disk`, rendered text is kept between runs: a warm start draws its texts without opening
  // a font at all (a CJK face costs 2 ms and 2.5 MB to open, its glyphs about as much to render).
  TextPainter(SDL_Renderer* renderer, FontCache& fonts, DiskCache* disk = nullptr);

  void Draw(const TextCmd& cmd);
  // The pixels Draw would touch, shadow and outline included (the text may overflow its box).
  PixelRect Bounds(const TextCmd& cmd);
  TextMetrics Measure(const TextCmd& cmd);
  void Clear() { cache_.Clear(); }

  uint64_t rasters() const { return rasters_; }
  uint64_t diskHits() const { return diskHits_; }
  size_t cacheBytes() const { return cache_.bytes(); }

 private:
  // A stretch of one run on one line; positions are relative to the box, y is the baseline.
  struct Segment {
    size_t run = 0;
    std::string text;
    float x = 0;
    float baseline = 0;
  };
  struct Layout {
    std::vector<Segment> segments;
    TextMetrics metrics;
  };
  // Glyphs are rendered white and tinted when drawn, so colour and alpha changes reuse the textures.
  struct Piece {
    size_t run = 0;
    TexturePtr fill, outline;
    SDL_Rect fillAt{}, outlineAt{};  // relative to the box origin
  };
  struct Block {
    std::vector<Piece> pieces;
  };

  // The cached block of a text, made (or read from disk) if missing.
  const Block* Find(const TextCmd& cmd);
  Layout LayOut(const TextCmd& cmd);
  // `pixels` receives every texture's pixels in order (fill, then outline), for the disk cache.
  Block Rasterise(const TextCmd& cmd, const Layout& layout, size_t* bytes, std::vector<uint32_t>* pixels);
  std::string DiskKey(const std::string& key) const;
  bool Load(const std::string& diskKey, Block* block, size_t* bytes);
  void Store(const std::string& diskKey, const Block& block, const std::vector<uint32_t>& pixels);
  void DrawPass(const TextCmd& cmd, const Block& block, int pass);

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  LruCache<std::string, Block> cache_;
  DiskCache* disk_;
  uint64_t rasters_ = 0, diskHits_ = 0;
};

}  // namespace platform
