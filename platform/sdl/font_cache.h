// Open TTF fonts by pixel size, weight and outline; SDL2_ttf keeps one glyph cache per font object.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/sdl/font_finder.h"
#include "platform/sdl/sdl_handles.h"

namespace platform {

class FontCache {
 public:
  explicit FontCache(ChineseFonts fonts);  // initialises SDL2_ttf; fonts open lazily
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Null (with one warning per face) if the file cannot be opened. The pointer is valid until the
  // next EndFrame, so one text block can hold several sizes at once.
  TTF_Font* Get(int sizePx, bool bold, int outlinePx);

  // Between frames: closes every font if animations of text size have piled up too many.
  void EndFrame();
  size_t size() const { return fonts_.size(); }

 private:
  ChineseFonts faces_;
  bool ttfReady_ = false;
  bool warned_ = false;
  std::unordered_map<uint64_t, FontPtr> fonts_;
};

}  // namespace platform
