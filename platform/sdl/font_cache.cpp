// Open TTF fonts by pixel size, weight and outline.
#include "platform/sdl/font_cache.h"

#include <algorithm>

namespace platform {

namespace {

// A size animation opens one font per frame; past this many the set is rebuilt from what is in use.
constexpr size_t kMaxOpenFonts = 48;

uint64_t KeyOf(int sizePx, bool bold, int outlinePx) {
  return uint64_t(uint32_t(sizePx)) << 32 | uint64_t(uint32_t(outlinePx)) << 1 | (bold ? 1 : 0);
}

}  // namespace

FontCache::FontCache(ChineseFonts fonts) : faces_(std::move(fonts)) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "text: SDL2_ttf failed to start: %s", TTF_GetError());
}

FontCache::~FontCache() {
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontCache::Get(int sizePx, bool bold, int outlinePx) {
  if (!ttfReady_) return nullptr;
  sizePx = std::clamp(sizePx, 1, 2048);
  outlinePx = std::clamp(outlinePx, 0, 256);
  const uint64_t key = KeyOf(sizePx, bold, outlinePx);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();

  const FontFace& face = bold ? faces_.bold : faces_.regular;
  FontPtr font(TTF_OpenFontIndex(face.file.c_str(), sizePx, face.index));
  if (!font) {
    if (!warned_) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "text: cannot open font %s (face %d): %s", face.file.c_str(),
                   face.index, TTF_GetError());
      warned_ = true;
    }
    return nullptr;
  }
  if (bold && faces_.syntheticBold) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
  // Light hinting keeps CJK strokes even without the blotchy look of full hinting at small sizes.
  TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
  if (outlinePx > 0) TTF_SetFontOutline(font.get(), outlinePx);
  TTF_Font* raw = font.get();
  fonts_.emplace(key, std::move(font));
  return raw;
}

void FontCache::EndFrame() {
  if (fonts_.size() > kMaxOpenFonts) fonts_.clear();
}

}  // namespace platform
