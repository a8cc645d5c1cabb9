// Rendered text kept on disk: a second run draws the same pixels without opening a font.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/sdl/font_cache.h"
#include "platform/sdl/text_painter.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Paints one sample text through fresh painters and compares pixels and counters. Each scope in a
// test stands for one run of the game: it builds its own DiskCache, FontCache and TextPainter, so
// only the files in the shared directory reach the next scope. That makes the order of scopes
// matter, as the first one fills the directory. The pixels are read back from the memory surface
// the software renderer draws into.
class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    fonts_ = FindChineseFonts(&why);
    // Skipping returns from here and the test body does not run, which is why the tests may
    // dereference fonts_ unchecked.
    if (!fonts_) GTEST_SKIP() << why;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(renderer_) << SDL_GetError();
    dir_ = fs::temp_directory_path() / ("frostpop-text-test-" + std::to_string(std::random_device{}()));
  }
  // Also runs after a skipped SetUp, when both pointers are still null. The renderer goes first
  // because it draws into the surface.
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    fs::remove_all(dir_);
  }

  // Two runs, an outline, a shadow and a line break: every kind of piece the painter stores.
  static TextCmd Sample() {
    TextCmd cmd;
    cmd.runs = {TextRun{"开始游戏", 36, Color8{255, 240, 200, 255}, true}, TextRun{" 第12关", 24, Color8{}, false}};
    cmd.box = RectF{10, 10, 200, 160};
    cmd.outline = Color8{20, 40, 90, 255};
    cmd.outlinePx = 3;
    cmd.shadow = Color8{0, 0, 0, 128};
    cmd.shadowDyPx = 4;
    return cmd;
  }

  std::vector<uint32_t> Paint(TextPainter& painter) {
    SDL_SetRenderDrawColor(renderer_, 30, 60, 90, 255);
    SDL_RenderClear(renderer_);
    painter.Draw(Sample());
    // SDL may queue draw calls; the flush carries them out before the surface is read.
    SDL_RenderFlush(renderer_);
    std::vector<uint32_t> px(size_t(surface_->w) * surface_->h);
    // Copied row by row because pitch, the bytes from one row to the next, may exceed width times
    // 4.
    for (int y = 0; y < surface_->h; ++y)
      std::memcpy(&px[size_t(y) * surface_->w], static_cast<uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch,
                  size_t(surface_->w) * 4);
    return px;
  }

  std::optional<ChineseFonts> fonts_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  fs::path dir_;
};

TEST_F(TextCacheTest, ASecondRunDrawsTheSamePixelsWithoutOpeningAFont) {
  std::vector<uint32_t> first;
  {
    DiskCache disk(dir_, 16 << 20);
    FontCache fonts(*fonts_);
    TextPainter painter(renderer_, fonts, &disk);
    first = Paint(painter);
    EXPECT_EQ(painter.rasters(), 1u);
    EXPECT_EQ(painter.diskHits(), 0u);
    EXPECT_GT(fonts.opened(), 0);
  }
  {
    DiskCache disk(dir_, 16 << 20);
    FontCache fonts(*fonts_);
    TextPainter painter(renderer_, fonts, &disk);
    EXPECT_EQ(Paint(painter), first);
    EXPECT_EQ(painter.rasters(), 0u);
    EXPECT_EQ(painter.diskHits(), 1u);
    // A hit has to supply everything Draw needs; measuring the text with a font would already
    // count here.
    EXPECT_EQ(fonts.opened(), 0);
  }
  // Without a disk cache the picture is the same as well.
  FontCache fonts(*fonts_);
  TextPainter plain(renderer_, fonts);
  EXPECT_EQ(Paint(plain), first);
}

TEST_F(TextCacheTest, ADamagedEntryIsRenderedAgainAndStoredAgain) {
  std::vector<uint32_t> first;
  {
    DiskCache disk(dir_, 16 << 20);
    FontCache fonts(*fonts_);
    TextPainter painter(renderer_, fonts, &disk);
    first = Paint(painter);
  }
  for (const auto& e : fs::directory_iterator(dir_)) {
    // Opening for in and out keeps the contents, where out alone would empty the file. One byte is
    // overwritten, so the file size gives no hint of the damage.
    std::fstream f(e.path(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(-7, std::ios::end);
    f.put('\x42');
  }
  {
    DiskCache disk(dir_, 16 << 20);
    FontCache fonts(*fonts_);
    TextPainter painter(renderer_, fonts, &disk);
    EXPECT_EQ(Paint(painter), first);
    EXPECT_EQ(painter.rasters(), 1u);
  }
  DiskCache disk(dir_, 16 << 20);
  FontCache fonts(*fonts_);
  TextPainter painter(renderer_, fonts, &disk);
  EXPECT_EQ(Paint(painter), first);
  // A hit in the third run shows that the second one replaced the damaged entry.
  EXPECT_EQ(painter.diskHits(), 1u);
}

}  // namespace
}  // namespace platform
