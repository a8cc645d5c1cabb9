// The TTF faces, opened once and set to each use's size and outline.
#include "platform/sdl/font_cache.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {

// Hands out two shared fonts, regular and bold, each opened by the first Get that needs it and
// then adjusted in place. Each slot remembers the size and outline last applied, so Get calls
// SDL2_ttf only for what differs. The constructor also builds the identity string from the library
// version and each font file's path, face index, size and modification time. Those file queries
// report through an error code, so an unreadable file yields placeholder values instead of an
// exception.
std::string FaceIdentity(const FontFace& face) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(face.file, ec);
  const auto time = std::filesystem::last_write_time(face.file, ec);
  return fmt::format("{}#{}:{}:{}", face.file, face.index, size, time.time_since_epoch().count());
}

}  // namespace

FontCache::FontCache(ChineseFonts fonts) : faces_(std::move(fonts)) {
  const SDL_version* ttf = TTF_Linked_Version();
  // The word "light" stands for the hinting that Get sets; change both together, or text cached
  // under the old identity would still match.
  identity_ = fmt::format("ttf{}.{}.{}/light/{}/{}/{}", ttf->major, ttf->minor, ttf->patch,
                          FaceIdentity(faces_.regular), FaceIdentity(faces_.bold), faces_.syntheticBold);
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "text: SDL2_ttf failed to start: %s", TTF_GetError());
}

FontCache::~FontCache() {
  // The fonts must close before TTF_Quit, and as members they would otherwise outlive this body.
  regular_.font.reset();
  bold_.font.reset();
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontCache::Get(int sizePx, bool bold, int outlinePx) {
  if (!ttfReady_) return nullptr;
  sizePx = std::clamp(sizePx, 1, 2048);
  outlinePx = std::clamp(outlinePx, 0, 256);
  Face& slot = bold ? bold_ : regular_;
  // A failed open is remembered, so a missing file isn't tried again for each piece of text.
  if (slot.failed) return nullptr;
  if (!slot.font) {
    const FontFace& face = bold ? faces_.bold : faces_.regular;
    slot.font.reset(TTF_OpenFontIndex(face.file.c_str(), sizePx, face.index));
    if (!slot.font) {
      slot.failed = true;
      if (!warned_) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "text: cannot open font %s (face %d): %s", face.file.c_str(),
                     face.index, TTF_GetError());
        warned_ = true;
      }
      return nullptr;
    }
    ++opened_;
    slot.sizePx = sizePx;
    // Bold has its own TTF_Font even when it comes from the regular file, so this style never
    // reaches regular text.
    if (bold && faces_.syntheticBold) TTF_SetFontStyle(slot.font.get(), TTF_STYLE_BOLD);
    // Light hinting keeps CJK strokes even without the blotchy look of full hinting at small sizes.
    TTF_SetFontHinting(slot.font.get(), TTF_HINTING_LIGHT);
  }
  if (slot.sizePx != sizePx) {
    if (TTF_SetFontSize(slot.font.get(), sizePx) != 0) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: cannot set the font to %d px: %s", sizePx, TTF_GetError());
      return nullptr;
    }
    // Recorded only after success, so a size that was refused is tried again by the next Get.
    slot.sizePx = sizePx;
  }
  if (slot.outlinePx != outlinePx) {
    TTF_SetFontOutline(slot.font.get(), outlinePx);
    slot.outlinePx = outlinePx;
  }
  return slot.font.get();
}

}  // namespace platform
