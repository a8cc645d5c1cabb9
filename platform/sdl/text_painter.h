// Draws TextCmds with SDL2_ttf: runs on one baseline, Chinese-aware wrapping, outline and shadow, cached.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/lru_cache.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/sdl_handles.h"

namespace platform {

class TextPainter {
 public:
  TextPainter(SDL_Renderer* renderer, FontCache& fonts);

  void Draw(const TextCmd& cmd);
  TextMetrics Measure(const TextCmd& cmd);
  void Clear() { cache_.Clear(); }

  uint64_t rasters() const { return rasters_; }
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

  Layout LayOut(const TextCmd& cmd);
  Block Rasterise(const TextCmd& cmd, const Layout& layout, size_t* bytes);
  void DrawPass(const TextCmd& cmd, const Block& block, int pass);

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  LruCache<std::string, Block> cache_;
  uint64_t rasters_ = 0;
};

}  // namespace platform
