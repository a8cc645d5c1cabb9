// The sprite cache: stand-ins while a picture resizes, rasters from the disk cache, tinting in place.
#include "platform/sdl/sprite_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/sdl/svg_raster.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Opaque, with detail in both directions, so a picture drawn from a raster of the wrong size or
// tinted wrongly shows in its pixels.
constexpr const char* kOpaqueSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect width="100" height="100" fill="#3080c0"/><circle cx="40" cy="55" r="30" fill="#f0d040"/>)"
    R"(<rect x="60" y="10" width="30" height="80" fill="#c03050"/></svg>)";
constexpr const char* kRoundSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<circle cx="50" cy="50" r="45" fill="#ffffff"/></svg>)";

// A software renderer on a surface, the way the headless window draws.
class SpriteCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 600, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface_);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(renderer_) << SDL_GetError();
    dir_ = fs::temp_directory_path() / ("frostpop-sprite-test-" + std::to_string(std::random_device{}()));
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    fs::remove_all(dir_);
  }

  // One frame of the renderer's protocol: every size wanted first, then drawn.
  static std::vector<SpriteCache::Hit> Frame(SpriteCache& cache, const SvgImage& image, std::vector<int> sides) {
    cache.BeginFrame();
    for (int s : sides) cache.Want(image, s, s);
    cache.MakeWanted();
    std::vector<SpriteCache::Hit> hits;
    for (int s : sides) hits.push_back(cache.Get(image, s, s));
    return hits;
  }

  std::vector<uint32_t> Draw(SDL_Texture* texture, Color8 tint, bool untinted) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (untinted) {
      SDL_SetTextureColorMod(texture, 255, 255, 255);
    } else {
      SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const SDL_Rect dst{0, 0, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    SDL_RenderFlush(renderer_);
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      std::memcpy(&px[size_t(y) * w], static_cast<uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch,
                  size_t(w) * 4);
    return px;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  fs::path dir_;
};

SvgImage Image(uint64_t id, const char* svg) {
  return SvgImage{id, "test/" + std::to_string(id), svg, 100, 100};
}

TEST_F(SpriteCacheTest, AShrinkingPictureIsDrawnFromItsFirstRasterUntilItRests) {
  SpriteCache cache(renderer_, {.standIns = true});
  const SvgImage image = Image(1, kRoundSvg);
  Frame(cache, image, {200});
  EXPECT_EQ(cache.rasters(), 1u);
  for (int side : {180, 160, 140, 120, 101}) {
    auto hits = Frame(cache, image, {side});
    ASSERT_TRUE(hits[0].texture);
    EXPECT_EQ(cache.standIns(), 1) << side;
  }
  EXPECT_EQ(cache.rasters(), 1u);  // 200 covers everything down to 100
  // At rest (the same size two frames running) the picture gets a raster of its own size.
  auto rest = Frame(cache, image, {101});
  EXPECT_EQ(cache.rasters(), 2u);
  EXPECT_EQ(cache.standIns(), 0);
  int w = 0;
  SDL_QueryTexture(rest[0].texture, nullptr, nullptr, &w, nullptr);
  EXPECT_EQ(w, 101);
  // A stand-in is never less than the size drawn nor more than twice it.
  Frame(cache, image, {99});
  auto far = Frame(cache, image, {40});
  SDL_QueryTexture(far[0].texture, nullptr, nullptr, &w, nullptr);
  EXPECT_GE(w, 40);
  EXPECT_LE(w, 80);
}

TEST_F(SpriteCacheTest, AGrowingPictureGetsAFewBucketedRastersNotOnePerFrame) {
  SpriteCache cache(renderer_, {.standIns = true});
  const SvgImage image = Image(2, kRoundSvg);
  int frames = 0;
  for (int side = 50; side <= 250; side += 4, ++frames) {
    auto hits = Frame(cache, image, {side});
    ASSERT_TRUE(hits[0].texture);
    int w = 0;
    SDL_QueryTexture(hits[0].texture, nullptr, nullptr, &w, nullptr);
    EXPECT_GE(w, side - std::max(1, side * 3 / 100));  // a raster within 3 % counts as the picture's own
  }
  // 50 → 250 is 2.3 doublings: about nine steps of a quarter doubling, against 51 frames.
  EXPECT_LE(cache.rasters(), 11u);
  EXPECT_GE(frames, 50);

  // The same animation once more finds every size it needs.
  const uint64_t before = cache.rasters();
  for (int side = 50; side <= 250; side += 4) Frame(cache, image, {side});
  EXPECT_EQ(cache.rasters(), before);
}

TEST_F(SpriteCacheTest, WithoutStandInsEveryDrawIsWithinThreePercentOfItsSize) {
  SpriteCache cache(renderer_, {});
  const SvgImage image = Image(3, kRoundSvg);
  for (int side : {200, 180, 160, 161, 200}) {
    auto hits = Frame(cache, image, {side});
    int w = 0;
    SDL_QueryTexture(hits[0].texture, nullptr, nullptr, &w, nullptr);
    EXPECT_LE(std::abs(w - side), std::max(1, side * 3 / 100)) << side;
    EXPECT_EQ(cache.standIns(), 0);
  }
  EXPECT_EQ(cache.rasters(), 3u);  // 161 reuses 160; the last 200 is still cached
}

TEST_F(SpriteCacheTest, AFrameMakesAllItsPicturesAtOnceWithTheSamePixelsAsOneByOne) {
  const SvgImage a = Image(4, kOpaqueSvg), b = Image(5, kRoundSvg);
  SpriteCache batch(renderer_, {.threads = 4});
  batch.BeginFrame();
  batch.Want(a, 300, 300);
  batch.Want(b, 250, 250);
  batch.MakeWanted();
  EXPECT_EQ(batch.rasters(), 2u);
  const auto ha = batch.Get(a, 300, 300), hb = batch.Get(b, 250, 250);
  EXPECT_EQ(batch.rasters(), 2u);  // nothing left to make while drawing
  EXPECT_TRUE(ha.opaque);
  EXPECT_FALSE(hb.opaque);

  SpriteCache single(renderer_, {});
  single.BeginFrame();
  const auto sa = single.Get(a, 300, 300);
  EXPECT_EQ(Draw(ha.texture, {}, true), Draw(sa.texture, {}, true));
}

TEST_F(SpriteCacheTest, ASecondRunReadsTheRastersOfTheFirstAndSurvivesADamagedOne) {
  const SvgImage image = Image(6, kOpaqueSvg);
  std::vector<uint32_t> first;
  {
    DiskCache disk(dir_, 16 << 20);
    SpriteCache cache(renderer_, {.disk = &disk});
    first = Draw(Frame(cache, image, {240})[0].texture, {}, true);
    EXPECT_EQ(cache.rasters(), 1u);
    EXPECT_EQ(cache.diskHits(), 0u);
  }
  {
    DiskCache disk(dir_, 16 << 20);
    // Another run: ids differ between processes, the SVG text is what identifies the picture.
    SpriteCache cache(renderer_, {.disk = &disk});
    const SvgImage again = Image(77, kOpaqueSvg);
    EXPECT_EQ(Draw(Frame(cache, again, {240})[0].texture, {}, true), first);
    EXPECT_EQ(cache.rasters(), 0u);
    EXPECT_EQ(cache.diskHits(), 1u);
    // An edited picture is not taken for the old one.
    std::string edited = kOpaqueSvg;
    edited.replace(edited.find("#3080c0"), 7, "#3080c1");
    const SvgImage other{78, "test/edited", edited, 100, 100};
    Frame(cache, other, {240});
    EXPECT_EQ(cache.rasters(), 1u);
  }
  {
    DiskCache disk(dir_, 16 << 20);
    const fs::path file = disk.PathOf(RasterKey(image, 240, 240));
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(-100, std::ios::end);
    f.put('\x5a');
    f.close();
    SpriteCache cache(renderer_, {.disk = &disk});
    EXPECT_EQ(Draw(Frame(cache, image, {240})[0].texture, {}, true), first);
    EXPECT_EQ(cache.rasters(), 1u);  // rasterised again, and stored again
  }
  DiskCache disk(dir_, 16 << 20);
  SpriteCache cache(renderer_, {.disk = &disk});
  Frame(cache, image, {240});
  EXPECT_EQ(cache.diskHits(), 1u);
}

TEST_F(SpriteCacheTest, ABigOpaquePictureTintedInPlaceLooksAsIfTintedWhileDrawing) {
  const SvgImage image = Image(8, kOpaqueSvg);
  const Color8 night{43, 43, 43, 255}, day{100, 255, 255, 255};
  SpriteCache reference(renderer_, {});
  reference.BeginFrame();
  SDL_Texture* plain = reference.Get(image, 300, 300).texture;
  const auto nightPicture = Draw(plain, night, false);
  const auto dayPicture = Draw(plain, day, false);
  const auto whitePicture = Draw(plain, {}, false);

  SpriteCache cache(renderer_, {});
  auto draw = [&](Color8 tint) {
    cache.BeginFrame();
    const auto hit = cache.Get(image, 300, 300, tint);
    return std::pair{Draw(hit.texture, tint, hit.tinted), hit.tinted};
  };
  auto [frame1, tinted1] = draw(night);
  EXPECT_FALSE(tinted1);  // a tint is multiplied in only once it held for a whole frame
  auto [frame2, tinted2] = draw(night);
  EXPECT_TRUE(tinted2);
  EXPECT_EQ(frame1, nightPicture);
  EXPECT_EQ(frame2, nightPicture);
  // Another tint, and none, give the picture's own pixels back first.
  EXPECT_EQ(draw(day).first, dayPicture);
  EXPECT_EQ(draw(day).first, dayPicture);
  EXPECT_EQ(draw({}).first, whitePicture);
  EXPECT_EQ(cache.rasters(), 3u);  // the first raster, and one each time its untinted pixels were needed

  // Wanted with its tint, a new raster is tinted while it is made: tinted from the first frame on.
  SpriteCache wanted(renderer_, {});
  wanted.BeginFrame();
  wanted.Want(image, 300, 300, night);
  wanted.MakeWanted();
  const auto hit = wanted.Get(image, 300, 300, night);
  EXPECT_TRUE(hit.tinted);
  EXPECT_EQ(Draw(hit.texture, night, hit.tinted), nightPicture);
  // A picture with transparent pixels is never tinted in place.
  const SvgImage round = Image(9, kRoundSvg);
  wanted.BeginFrame();
  wanted.Want(round, 300, 300, night);
  wanted.MakeWanted();
  EXPECT_FALSE(wanted.Get(round, 300, 300, night).tinted);
}

// A phone's screen has three times the pixels of 720 x 1280: a screen whose pictures fit the budget
// there must fit at the phone's size too, or every frame rasterises again what the last one evicted.
TEST(SpriteCacheBudget, GrowsWithTheOutputSoABigScreenKeepsItsPictures) {
  struct Case {
    int w, h;
    size_t atLeast;
  };
  for (const Case c : {Case{600, 600, 64u << 20}, Case{720, 1280, 64u << 20}, Case{1440, 2560, 256u << 20}}) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer) << SDL_GetError();
    {
      SpriteCache cache(renderer, {});
      cache.BeginFrame();
      EXPECT_GE(cache.budgetBytes(), c.atLeast) << c.w << "x" << c.h;
      EXPECT_LT(cache.budgetBytes(), c.atLeast + (1u << 20)) << c.w << "x" << c.h;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Six full-screen pictures at 1440 x 2560 (88 MiB) drawn frame after frame are made once.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1440, 2560, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(surface);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(renderer);
  {
    SpriteCache cache(renderer, {});
    std::vector<SvgImage> images;
    for (uint64_t id = 1; id <= 6; ++id) images.push_back(Image(id, kOpaqueSvg));
    for (int frame = 0; frame < 3; ++frame) {
      cache.BeginFrame();
      for (const SvgImage& image : images) cache.Want(image, 1440, 2560);
      cache.MakeWanted();
      for (const SvgImage& image : images) EXPECT_TRUE(cache.Get(image, 1440, 2560).texture);
    }
    EXPECT_EQ(cache.rasters(), 6u);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace platform
