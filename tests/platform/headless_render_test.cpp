// The headless window: opens without a display, and its screenshots show exactly what was drawn.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/backend.h"

namespace platform {
namespace {

constexpr const char* kWhiteSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect width="10" height="10" fill="#ffffff"/></svg>)";
// Red on the left, blue on the right, so a turn shows which way it went.
constexpr const char* kRedBlue =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect width="10" height="10" fill="#ff0000"/><rect x="10" width="10" height="10" fill="#0000ff"/></svg>)";

constexpr Color8 kClear{20, 30, 60, 255};

SvgImage Svg(uint64_t id, const char* svg) {
  return SvgImage{id, "test/" + std::to_string(id), svg, 10, 10};
}

DrawCmd Sprite(const SvgImage& image, RectF dst, Color8 tint = {}, float fillH = 1, float rotation = 0) {
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Sprite;
  cmd.sprite.image = &image;
  cmd.sprite.dst = dst;
  cmd.sprite.tint = tint;
  cmd.sprite.fillH = fillH;
  cmd.sprite.rotationDeg = rotation;
  return cmd;
}

DrawCmd Fill(RectF dst, Color8 color, std::optional<RectF> clip = std::nullopt) {
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Fill;
  cmd.fill = FillCmd{dst, color};
  cmd.clip = clip;
  return cmd;
}

DrawCmd Text(std::string text, float size, Color8 color, RectF box, HAlign h = HAlign::Center) {
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Text;
  cmd.text.runs = {TextRun{std::move(text), size, color}};
  cmd.text.box = box;
  cmd.text.halign = h;
  return cmd;
}

// A PNG read back from disk, so the test sees what a player would see in the file.
class Picture {
 public:
  explicit Picture(const std::string& path) : surface_(nullptr) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return;
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return surface_ != nullptr; }
  int w() const { return surface_->w; }
  int h() const { return surface_->h; }
  Color8 At(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch;
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return Color8{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
  }

 private:
  SDL_Surface* surface_;
};

bool Close(Color8 got, Color8 want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

::testing::AssertionResult Near(Color8 got, Color8 want, int tolerance = 6) {
  if (Close(got, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
                                       << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

class HeadlessRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowOptions options;
    options.headless = true;
    options.width = 200;
    options.height = 320;
    std::string error;
    window_ = OpenWindow(options, &error);
    ASSERT_TRUE(window_) << error;
  }

  Renderer& renderer() { return window_->renderer(); }

  std::unique_ptr<Picture> Shoot(const DrawList& list) {
    renderer().Render(list);
    renderer().Present();
    const std::string path = ::testing::TempDir() + "frostpop_platform_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    std::string error;
    EXPECT_TRUE(renderer().SavePng(path, &error)) << error;
    auto picture = std::make_unique<Picture>(path);
    EXPECT_TRUE(picture->ok()) << IMG_GetError();
    std::remove(path.c_str());
    return picture;
  }

  std::unique_ptr<Window> window_;
};

TEST_F(HeadlessRenderTest, OpensAtTheAskedSizeWithoutADisplay) {
  EXPECT_EQ(renderer().Width(), 200);
  EXPECT_EQ(renderer().Height(), 320);
  std::vector<Event> events;
  window_->PollEvents(events, 0);
  const double t0 = window_->NowSeconds();
  EXPECT_GE(window_->NowSeconds(), t0);
  std::string error;
  EXPECT_FALSE(renderer().SavePng(::testing::TempDir() + "never.png", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(HeadlessRenderTest, SpritesAreTintedCroppedAndFillsClipped) {
  const SvgImage white = Svg(1, kWhiteSquare);
  DrawList list;
  list.clear = kClear;
  list.cmds.push_back(Sprite(white, {10, 10, 80, 80}, Color8{255, 0, 0, 255}));
  list.cmds.push_back(Sprite(white, {110, 10, 80, 80}, Color8{0, 255, 0, 255}, 0.5f));
  list.cmds.push_back(Fill({0, 100, 200, 40}, Color8{255, 255, 0, 255}, RectF{0, 100, 100, 40}));
  list.cmds.push_back(Fill({0, 150, 50, 10}, Color8{255, 255, 255, 128}));
  DrawCmd emptyClip = Fill({0, 170, 200, 20}, Color8{255, 0, 255, 255}, RectF{0, 170, 0, 20});
  list.cmds.push_back(emptyClip);
  auto shot = Shoot(list);
  ASSERT_TRUE(shot->ok());
  ASSERT_EQ(shot->w(), 200);
  ASSERT_EQ(shot->h(), 320);

  EXPECT_TRUE(Near(shot->At(50, 50), {255, 0, 0}));  // the white picture takes the tint
  EXPECT_TRUE(Near(shot->At(5, 5), kClear));
  EXPECT_TRUE(Near(shot->At(130, 50), {0, 255, 0}));         // left half of the half-filled one
  EXPECT_TRUE(Near(shot->At(170, 50), kClear));              // its right half is empty
  EXPECT_TRUE(Near(shot->At(50, 120), {255, 255, 0}));       // the fill inside its clip
  EXPECT_TRUE(Near(shot->At(150, 120), kClear));             // and cut off outside it
  EXPECT_TRUE(Near(shot->At(25, 155), {138, 143, 158}, 3));  // half alpha blends with the clear colour
  EXPECT_TRUE(Near(shot->At(100, 180), kClear));             // an empty clip shows nothing
}

// What an opaque full-frame picture hides is not drawn; a see-through, rotated, clipped or partial
// cover hides nothing, so everything under it still shows where it should.
TEST_F(HeadlessRenderTest, AnOpaqueFullFramePictureHidesWhatIsUnderIt) {
  const SvgImage white = Svg(1, kWhiteSquare);
  struct Case {
    const char* what;
    DrawCmd cover;
    size_t hidden;
    int x, y;  // where the layers under it must still show when nothing is hidden
  };
  const RectF frame{0, 0, 200, 320};
  DrawCmd clipped = Sprite(white, frame, Color8{0, 0, 255, 255});
  clipped.clip = RectF{0, 0, 100, 320};
  const Case cases[] = {
      {"opaque picture", Sprite(white, {-5, -5, 210, 330}, Color8{0, 0, 255, 255}), 2, 0, 0},
      {"opaque fill", Fill(frame, Color8{0, 0, 255, 255}), 2, 0, 0},
      {"half alpha", Sprite(white, frame, Color8{0, 0, 255, 128}), 0, 10, 10},
      {"rotated", Sprite(white, frame, Color8{0, 0, 255, 255}, 1, 90), 0, 10, 10},
      {"half filled", Sprite(white, frame, Color8{0, 0, 255, 255}, 0.5f), 0, 190, 300},
      {"clipped", clipped, 0, 190, 300},
      {"short of the edge", Sprite(white, {0, 1, 200, 319}, Color8{0, 0, 255, 255}), 0, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList list;
    list.clear = kClear;
    list.cmds.push_back(Sprite(white, frame, Color8{255, 0, 0, 255}));
    list.cmds.push_back(Fill({0, 0, 20, 20}, Color8{0, 255, 0, 255}));
    list.cmds.push_back(c.cover);
    list.cmds.push_back(Fill({90, 150, 20, 20}, Color8{255, 255, 0, 255}));  // on top: always drawn
    auto shot = Shoot(list);
    ASSERT_TRUE(shot->ok());
    EXPECT_EQ(renderer().Stats().hiddenCmds, c.hidden);
    EXPECT_TRUE(Near(shot->At(100, 160), {255, 255, 0}));
    if (c.hidden > 0) {
      EXPECT_TRUE(Near(shot->At(10, 10), {0, 0, 255}));
      EXPECT_TRUE(Near(shot->At(190, 300), {0, 0, 255}));
    } else {
      EXPECT_FALSE(Near(shot->At(c.x, c.y), {0, 0, 255}));  // the red picture or green square shows
    }
  }
}

// In an animation the part that repeats the last frame is copied from a picture of its own; the
// frames look exactly as if drawn in full, also when the still part itself changes.
TEST(HeadlessStillPart, FramesOfAnAnimationLookAsIfDrawnInFull) {
  WindowOptions options;
  options.headless = true;
  options.width = 200;
  options.height = 320;
  options.keepStillAfter = 0;  // keep it at every frame, however fast
  std::string error;
  auto window = OpenWindow(options, &error);
  ASSERT_TRUE(window) << error;
  Renderer& renderer = window->renderer();
  const SvgImage white = Svg(1, kWhiteSquare);
  auto frame = [&](float greenX, float yellowX) {
    DrawList list;
    list.clear = kClear;
    list.cmds.push_back(Sprite(white, {0, 0, 200, 320}, Color8{200, 0, 0, 255}));
    list.cmds.push_back(Sprite(white, {greenX, 20, 40, 40}, Color8{0, 255, 0, 128}));
    list.cmds.push_back(Text("Ab", 20, Color8{255, 255, 255, 255}, {0, 100, 200, 40}));
    list.cmds.push_back(Fill({0, 200, 200, 20}, Color8{0, 0, 255, 255}, RectF{0, 200, 100, 20}));
    list.cmds.push_back(Sprite(white, {yellowX, 250, 30, 30}, Color8{255, 255, 0, 255}));
    return list;
  };
  auto shoot = [&](const DrawList& list) {
    renderer.Render(list);
    const std::string path = ::testing::TempDir() + "frostpop_still_part.png";
    EXPECT_TRUE(renderer.SavePng(path, &error)) << error;
    auto picture = std::make_unique<Picture>(path);
    std::remove(path.c_str());
    return picture;
  };
  // The reference: the same frames, each drawn by a renderer that has seen no other frame.
  auto fresh = [&](const DrawList& list) {
    auto other = OpenWindow(WindowOptions{true, 200, 320}, &error);
    other->renderer().Render(list);
    const std::string path = ::testing::TempDir() + "frostpop_still_ref.png";
    EXPECT_TRUE(other->renderer().SavePng(path, &error)) << error;
    auto picture = std::make_unique<Picture>(path);
    std::remove(path.c_str());
    return picture;
  };
  const std::pair<float, float> steps[] = {{10, 10}, {10, 60}, {10, 110}, {70, 110}, {70, 150}};
  const uint64_t before = renderer.Stats().stillFrames;
  for (const auto& [greenX, yellowX] : steps) {
    SCOPED_TRACE(::testing::Message() << "green " << greenX << ", yellow " << yellowX);
    DrawList list = frame(greenX, yellowX);
    auto got = shoot(list);
    auto want = fresh(list);
    ASSERT_TRUE(got->ok() && want->ok());
    int differing = 0;
    for (int y = 0; y < 320; y += 2)
      for (int x = 0; x < 200; x += 2) differing += !Close(got->At(x, y), want->At(x, y), 0);
    EXPECT_EQ(differing, 0);
  }
  // Frames 2, 3 and 5 moved only the top square over a repeated bottom; frame 4 moved the bottom.
  EXPECT_EQ(renderer.Stats().stillFrames - before, 3u);
}

// Only the rectangles that changed are drawn again; every frame of a busy animation still looks
// exactly as if drawn in full by a renderer that saw no earlier frame: blocks falling and fading,
// a picture turning and another growing (drawn stretched from a near raster), a counting text with
// outline and shadow, clipped fills, commands appearing, going and changing places, and the
// covering background coming and going. With and without the picture of the still part.
TEST(HeadlessDamage, EveryFrameEqualsTheSameFrameDrawnFresh) {
  const SvgImage white = Svg(1, kWhiteSquare);
  const SvgImage redBlue = Svg(2, kRedBlue);
  constexpr int kW = 200, kH = 320, kFrames = 36;
  auto frame = [&](int f) {
    DrawList list;
    list.clear = kClear;
    list.cmds.push_back(Fill({0, 0, 60, 60}, Color8{90, 90, 90, 255}));  // under the cover when it shows
    const bool covered = f < 20 || f > 24;
    if (covered) list.cmds.push_back(Sprite(white, {0, 0, kW, kH}, Color8{40, 60, 90, 255}));
    list.cmds.push_back(Fill({10, 10, 180, 20}, Color8{0, 0, 255, 255}, RectF{0, 0, 120, 320}));
    for (int b = 0; b < 5; ++b) {
      if (b == 2 && f >= 10 && f < 16) continue;  // a block gone for a while
      const float y = 40 + b * 30 + (b % 2 ? std::min(f, 12) * 2.5f : 0);
      const uint8_t a = b == 4 ? uint8_t(std::max(0, 255 - f * 9)) : 255;
      list.cmds.push_back(Sprite(white, {20.0f + b * 34, y, 30, 30}, Color8{uint8_t(50 * b), 200, 100, a}));
    }
    if (f % 7 == 3) std::swap(list.cmds[list.cmds.size() - 1], list.cmds[list.cmds.size() - 2]);
    // Standing still where the band below sweeps across them: a turned picture, and one a pixel
    // larger than the blocks, drawn stretched from their raster.
    list.cmds.push_back(Sprite(redBlue, {130, 170, 40, 20}, {}, 1, 30));
    list.cmds.push_back(Sprite(white, {25, 175, 31, 31}, Color8{0, 200, 200, 255}));
    list.cmds.push_back(Sprite(redBlue, {60, 200, 60, 30}, {}, 1, f * 11.0f));
    const float grow = 20 + f * 0.4f;  // within a few per cent from frame to frame: reused stretched
    list.cmds.push_back(Sprite(white, {150 - grow / 2, 260 - grow / 2, grow, grow}, Color8{255, 128, 0, 200}));
    DrawCmd score = Text(std::to_string(100 + f * 37), 22, Color8{255, 255, 255, 255}, {0, 280, kW, 30});
    score.text.outline = Color8{0, 0, 0, 255};
    score.text.outlinePx = 2;
    score.text.shadow = Color8{0, 0, 0, 128};
    score.text.shadowDyPx = 3;
    list.cmds.push_back(score);
    for (int p = 0; p < 6 && f >= 5 && f < 30; ++p) {  // sparks of a burst
      const float t = float(f - 5);
      list.cmds.push_back(Sprite(white, {100 + p * 7 * std::cos(t * 0.3f + p), 120 + t * 3.5f + p * 4, 6, 6},
                                 Color8{255, 255, 200, 180}));
    }
    list.cmds.push_back(Fill({0, 150 + f * 2.0f, kW, 4}, Color8{255, 0, 255, 100}, RectF{20, 0, 160, kH}));
    return list;
  };
  auto read = [](Renderer& renderer, const char* name) {
    const std::string path = ::testing::TempDir() + name;
    std::string error;
    EXPECT_TRUE(renderer.SavePng(path, &error)) << error;
    auto picture = std::make_unique<Picture>(path);
    std::remove(path.c_str());
    return picture;
  };
  for (const double keepStillAfter : {1e9, 0.0}) {
    SCOPED_TRACE(keepStillAfter == 0 ? "with the still part" : "damage alone");
    WindowOptions options;
    options.headless = true;
    options.width = kW;
    options.height = kH;
    options.keepStillAfter = keepStillAfter;
    std::string error;
    auto window = OpenWindow(options, &error);
    ASSERT_TRUE(window) << error;
    Renderer& renderer = window->renderer();
    for (int f = 0; f < kFrames; ++f) {
      SCOPED_TRACE(::testing::Message() << "frame " << f);
      const DrawList list = frame(f);
      renderer.Render(list);
      auto got = read(renderer, "frostpop_damage.png");
      auto fresh = OpenWindow(WindowOptions{true, kW, kH}, &error);
      ASSERT_TRUE(fresh) << error;
      fresh->renderer().Render(list);
      auto want = read(fresh->renderer(), "frostpop_damage_ref.png");
      ASSERT_TRUE(got->ok() && want->ok());
      int differing = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) differing += !Close(got->At(x, y), want->At(x, y), 0);
      ASSERT_EQ(differing, 0);
    }
    const RenderStats stats = renderer.Stats();
    // Most frames changed a small part: they were drawn as damage, not whole.
    EXPECT_GE(stats.damageFrames, uint64_t(kFrames / 2));
    EXPECT_GT(stats.damagePixels, 0);
    EXPECT_LT(stats.damagePixels, int64_t(kW) * kH / 2);
  }
}

// A frame that repeats the last one draws nothing; one small change draws about its own size.
TEST(HeadlessDamage, ASmallChangeDrawsASmallRectangle) {
  const SvgImage white = Svg(1, kWhiteSquare);
  WindowOptions options;
  options.headless = true;
  options.width = 200;
  options.height = 320;
  std::string error;
  auto window = OpenWindow(options, &error);
  ASSERT_TRUE(window) << error;
  Renderer& renderer = window->renderer();
  auto frame = [&](float x) {
    DrawList list;
    list.clear = kClear;
    list.cmds.push_back(Sprite(white, {0, 0, 200, 320}, Color8{200, 0, 0, 255}));
    list.cmds.push_back(Sprite(white, {x, 20, 10, 10}, Color8{0, 255, 0, 255}));
    return list;
  };
  renderer.Render(frame(10));
  renderer.Render(frame(10));
  EXPECT_EQ(renderer.Stats().damagePixels, 0);
  renderer.Render(frame(12));
  EXPECT_EQ(renderer.Stats().damagePixels, 12 * 10);  // the old and the new place, joined
  EXPECT_EQ(renderer.Stats().damageFrames, 2u);
}

TEST_F(HeadlessRenderTest, RotationIsClockwiseAroundTheCentre) {
  const SvgImage redBlue = Svg(2, kRedBlue);
  DrawList list;
  list.clear = kClear;
  list.cmds.push_back(Sprite(redBlue, {60, 100, 80, 40}, {}, 1, 90));
  auto shot = Shoot(list);
  ASSERT_TRUE(shot->ok());
  // Turned a quarter clockwise about (100, 120): the red left half is now on top.
  EXPECT_TRUE(Near(shot->At(100, 95), {255, 0, 0}));
  EXPECT_TRUE(Near(shot->At(100, 145), {0, 0, 255}));
  EXPECT_TRUE(Near(shot->At(65, 120), kClear));  // the unrotated corners are empty now
}

// The bounding box of the pixels close to `ink`.
struct Ink {
  int count = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
Ink FindInk(const Picture& p, Color8 ink, int tolerance) {
  Ink out;
  for (int y = 0; y < p.h(); ++y) {
    for (int x = 0; x < p.w(); ++x) {
      if (!Close(p.At(x, y), ink, tolerance)) continue;
      ++out.count;
      out.x0 = std::min(out.x0, x), out.y0 = std::min(out.y0, y);
      out.x1 = std::max(out.x1, x), out.y1 = std::max(out.y1, y);
    }
  }
  return out;
}

TEST_F(HeadlessRenderTest, TextIsColouredAndAlignedInItsBox) {
  const Color8 gold{255, 200, 0, 255};
  DrawList list;
  list.clear = kClear;
  list.cmds.push_back(Text("冰块", 40, gold, {0, 40, 200, 60}));
  list.cmds.push_back(Text("关", 30, Color8{255, 255, 255, 255}, {20, 200, 160, 60}, HAlign::Left));
  auto shot = Shoot(list);
  ASSERT_TRUE(shot->ok());

  const Ink centred = FindInk(*shot, gold, 10);
  ASSERT_GT(centred.count, 100);
  EXPECT_NEAR((centred.x0 + centred.x1) / 2.0, 100, 4);  // centred across the box
  EXPECT_NEAR((centred.y0 + centred.y1) / 2.0, 70, 6);   // and in the middle of it
  EXPECT_GE(centred.y0, 40);
  EXPECT_LE(centred.y1, 100);
  EXPECT_GT(centred.x1 - centred.x0, 60);  // two glyphs of 40 px side by side

  const Ink left = FindInk(*shot, {255, 255, 255}, 10);
  ASSERT_GT(left.count, 30);
  EXPECT_GE(left.x0, 20);
  EXPECT_LE(left.x0, 26);  // starts at the box's left edge
  EXPECT_GE(left.y0, 200);
  EXPECT_LE(left.y1, 260);
}

TEST_F(HeadlessRenderTest, ABoldRunHasHeavierStrokesThanItsNeighbour) {
  const Color8 white{255, 255, 255, 255};
  DrawCmd text = Text("", 0, white, {0, 0, 200, 100});
  text.text.runs = {TextRun{"冰", 60, white, false}, TextRun{"冰", 60, Color8{255, 255, 0, 255}, true}};
  DrawList list;
  list.clear = kClear;
  list.cmds.push_back(text);
  auto shot = Shoot(list);
  ASSERT_TRUE(shot->ok());
  const Ink regular = FindInk(*shot, white, 60);
  const Ink bold = FindInk(*shot, {255, 255, 0}, 60);
  ASSERT_GT(regular.count, 50);
  EXPECT_GT(bold.count, regular.count * 5 / 4);
  EXPECT_GT(bold.x0, regular.x1 - 5);  // side by side on one line
  EXPECT_NEAR(bold.y1, regular.y1, 3);
}

TEST_F(HeadlessRenderTest, OutlineAndShadowSurroundTheGlyphs) {
  const Color8 grey{128, 128, 128, 255};
  DrawCmd text = Text("冰", 60, Color8{255, 255, 255, 255}, {0, 0, 200, 100});
  text.text.outline = Color8{0, 0, 0, 255};
  text.text.outlinePx = 3;
  text.text.shadow = Color8{255, 0, 0, 255};
  text.text.shadowDyPx = 30;
  DrawList list;
  list.clear = grey;
  list.cmds.push_back(text);
  auto shot = Shoot(list);
  ASSERT_TRUE(shot->ok());
  const Ink fill = FindInk(*shot, {255, 255, 255}, 10);
  const Ink outline = FindInk(*shot, {0, 0, 0}, 10);
  const Ink shadow = FindInk(*shot, {255, 0, 0}, 10);
  ASSERT_GT(fill.count, 50);
  ASSERT_GT(outline.count, 50);
  ASSERT_GT(shadow.count, 50);
  // The outline reaches past the white glyph on every side; the shadow hangs below it.
  EXPECT_LT(outline.x0, fill.x0);
  EXPECT_GT(outline.x1, fill.x1);
  EXPECT_LT(outline.y0, fill.y0);
  EXPECT_GT(shadow.y1, outline.y1 + 20);
}

TEST_F(HeadlessRenderTest, UnchangedPicturesAndTextAreNotRasterisedAgain) {
  const SvgImage white = Svg(3, kWhiteSquare);
  DrawList list;
  list.cmds.push_back(Sprite(white, {10, 10, 100, 100}));
  list.cmds.push_back(Text("目标分数 3000", 24, Color8{255, 255, 255, 255}, {0, 200, 200, 40}));
  renderer().Render(list);
  const RenderStats first = renderer().Stats();
  EXPECT_EQ(first.spriteRasters, 1u);
  EXPECT_EQ(first.textRasters, 1u);

  list.cmds[1].text.runs[0].color = Color8{255, 0, 0, 255};  // colour, alpha and position are tints
  list.cmds[1].text.alpha = 0.5f;
  list.cmds[1].text.box.x = 7;
  list.cmds[0].sprite.dst.w = 101;  // a 1 % size change reuses the picture
  renderer().Render(list);
  EXPECT_EQ(renderer().Stats().spriteRasters, 1u);
  EXPECT_EQ(renderer().Stats().textRasters, 1u);

  list.cmds[1].text.runs[0].text = "目标分数 3500";
  list.cmds[0].sprite.dst.w = 120;
  renderer().Render(list);
  EXPECT_EQ(renderer().Stats().spriteRasters, 2u);
  EXPECT_EQ(renderer().Stats().textRasters, 2u);
  EXPECT_GT(renderer().Stats().spriteCacheBytes, 0u);

  renderer().DropCaches();
  EXPECT_EQ(renderer().Stats().spriteCacheBytes, 0u);
  EXPECT_EQ(renderer().Stats().textCacheBytes, 0u);
}

TEST_F(HeadlessRenderTest, MeasuredTextWrapsAtTheBoxWidth) {
  TextCmd text;
  text.runs = {TextRun{"冰块消除第一关目标分数", 20, {}}};
  text.box = {0, 0, 100, 40};
  const TextMetrics wrapped = renderer().MeasureText(text);
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, 100);
  text.wrap = false;
  const TextMetrics single = renderer().MeasureText(text);
  EXPECT_EQ(single.lines, 1);
  EXPECT_GT(single.width, 100);
  EXPECT_GT(wrapped.height, single.height);
}

}  // namespace
}  // namespace platform
