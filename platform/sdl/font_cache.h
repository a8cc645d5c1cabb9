// The open TTF faces (regular and bold), set to the pixel size and outline each use asks for.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sdl/font_finder.h"
#include "platform/sdl/sdl_handles.h"

namespace platform {

// A CJK face costs about 2.5 MB and 2 ms to open (FreeType's glyph index and HarfBuzz's tables),
// so each face is opened once and resized in place (FT_Set_Char_Size, as opening at that size
// would do) instead of being opened again for every size and outline a screen uses.
class FontCache {
 public:
  explicit FontCache(ChineseFonts fonts);  // initialises SDL2_ttf; the faces open on first use
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The face set to these settings, or null (with one warning per face) if it cannot be opened.
  // The next Get may change the settings of the same font, so fetch it again before each use.
  TTF_Font* Get(int sizePx, bool bold, int outlinePx);

  // Between frames; nothing to do now that the faces are shared, kept for the renderer's rhythm.
  void EndFrame() {}
  int opened() const { return opened_; }
  // Names everything that decides how text looks (font files and their versions, SDL2_ttf's
  // version, hinting), for caching rendered text between runs.
  const std::string& identity() const { return identity_; }

 private:
  struct Face {
    FontPtr font;
    int sizePx = 0, outlinePx = 0;
    bool failed = false;
  };
  ChineseFonts faces_;
  bool ttfReady_ = false;
  bool warned_ = false;
  int opened_ = 0;
  std::string identity_;
  Face regular_, bold_;
};

}  // namespace platform
