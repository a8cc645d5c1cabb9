// The font cache: one open face per weight, resized in place exactly as a face opened at that size.
#include "platform/sdl/font_cache.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FontCacheTest, EverySizeAndOutlineComesFromOneFacePerWeight) {
  std::string why;
  auto fonts = FindChineseFonts(&why);
  if (!fonts) GTEST_SKIP() << why;
  FontCache cache(*fonts);
  struct Use {
    int size;
    bool bold;
    int outline;
  };
  // The order matters: the regular face goes 20, then 33 with outline 3, then back to 20 without
  // one, so a size or outline left over from the previous use would show in the last comparison.
  const Use uses[] = {{20, false, 0}, {75, true, 0}, {75, true, 4}, {33, false, 3}, {20, false, 0}, {40, true, 0}};
  for (const Use& u : uses) {
    SCOPED_TRACE(testing::Message() << u.size << (u.bold ? " bold" : "") << " outline " << u.outline);
    TTF_Font* shared = cache.Get(u.size, u.bold, u.outline);
    ASSERT_TRUE(shared);
    const FontFace& face = u.bold ? fonts->bold : fonts->regular;
    FontPtr fresh(TTF_OpenFontIndex(face.file.c_str(), u.size, face.index));
    ASSERT_TRUE(fresh);
    // Bold style, hinting and outline can all change the measured sizes, so the fresh face needs
    // the same settings before it is compared.
    if (u.bold && fonts->syntheticBold) TTF_SetFontStyle(fresh.get(), TTF_STYLE_BOLD);
    TTF_SetFontHinting(fresh.get(), TTF_HINTING_LIGHT);
    TTF_SetFontOutline(fresh.get(), u.outline);
    EXPECT_EQ(TTF_FontAscent(shared), TTF_FontAscent(fresh.get()));
    EXPECT_EQ(TTF_FontLineSkip(shared), TTF_FontLineSkip(fresh.get()));
    EXPECT_EQ(TTF_GetFontOutline(shared), u.outline);
    int sharedW = 0, sharedH = 0, freshW = 0, freshH = 0;
    ASSERT_EQ(TTF_SizeUTF8(shared, "开始游戏 Play", &sharedW, &sharedH), 0);
    ASSERT_EQ(TTF_SizeUTF8(fresh.get(), "开始游戏 Play", &freshW, &freshH), 0);
    EXPECT_EQ(sharedW, freshW);
    EXPECT_EQ(sharedH, freshH);
  }
  // Six uses over two weights give 2; the fresh faces are opened directly through SDL_ttf, so they
  // don't go through the cache.
  EXPECT_EQ(cache.opened(), 2);
}

}  // namespace
}  // namespace platform
