// Layout: anchors, pivots, stretching, scale and rotation under a canvas; world space; positions.
#include "engine/layout.h"

#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/rect_mask.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

using testing::ExpectRect;
using testing::UiWorld;

// Each test builds a small scene, asks for an object's placement or screen rectangle, and compares
// it with pixel values worked out by hand. Canvas scenes come from the UiWorld fixture, 720 x 1280
// pixels at scale 0.5, so the layout area is 1440 x 2560 units; world-space scenes use a bare
// World. Layout and world y grow upwards while screen y grows downwards, so the expected tops are
// measured from the other edge. The later tests go the other way, from a wanted position back to
// the rect, and then check the alpha and clip that ancestors hand down.
struct LayoutCase {
  const char* name;
  RectTransform rt;
  Rect screen;  // expected output pixels at 720 x 1280, canvas scale 0.5
};

// The argument order follows the rows of the table below. Scale and rotation come last with
// neutral defaults, so a row names them just when it tests them; rotation is in degrees.
RectTransform Rt(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size, Vec2 scale = {1, 1}, float rot = 0) {
  RectTransform rt;
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  rt.scale = scale;
  rt.rotation = rot;
  return rt;
}

// Layout units are halved and y is flipped. For the bottom-left case, position (10, 20) and size
// 100 x 50 give x 5, height 25 and top 1280 - 10 - 25 = 1245. On stretched axes sizeDelta is added
// to the anchor span: 1440 - 40 = 1400 units, or 700 pixels. The pivot decides where the missing
// 40 units go: half to each side when centred, all to the right and top when it is bottom-left.
TEST(Layout, RectTransformRulesUnderAHalfScaleCanvas) {
  const LayoutCase cases[] = {
      {"centred", Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}), {310, 615, 100, 50}},
      {"bottom-left corner", Rt({0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}), {5, 1245, 50, 25}},
      {"top-right corner, pivot top-right", Rt({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}), {665, 5, 50, 50}},
      {"stretch with margins", Rt({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}), {10, 10, 700, 1260}},
      {"stretch, pivot bottom-left", Rt({0, 0}, {1, 1}, {0, 0}, {0, 0}, {-40, -40}), {0, 20, 700, 1260}},
      {"horizontal stretch", Rt({0, .5f}, {1, .5f}, {.5f, .5f}, {0, 0}, {0, 100}), {0, 615, 720, 50}},
      {"pivot moves the rect", Rt({.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {200, 100}), {360, 640, 100, 50}},
      {"scale around the pivot",
       Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {2, 2}),
       {310, 590, 100, 100}},
      {"rotation 90", Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {1, 1}, 90), {335, 590, 50, 100}},
  };
  for (const auto& c : cases) {
    UiWorld ui;
    Object* o = ui.world.CreateObject(c.name, ui.canvas);
    o->rect() = c.rt;
    // ScreenRect gives the upright bounds of the turned rect, so the 100 x 50 pixel box of the 90
    // degree case comes back as 50 x 100 around the same centre (360, 640).
    ExpectRect(ScreenRect(*o), c.screen.x, c.screen.y, c.screen.w, c.screen.h, c.name);
  }
}

// The canvas size is the screen divided by the scale: 720 / 0.5 = 1440 and 1280 / 0.5 = 2560.
TEST(Layout, CanvasCoversTheScreenInLayoutUnits) {
  UiWorld ui;
  Placement p = PlacementOf(*ui.canvas);
  ExpectRect(p.local, 0, 0, 1440, 2560);
  ExpectRect(ScreenRect(*ui.canvas), 0, 0, 720, 1280);
  EXPECT_FLOAT_EQ(p.pixelsPerUnit, 0.5f);
}

TEST(Layout, ChildAnchorsToItsParentsRect) {
  UiWorld ui;
  Object* panel = ui.Box("panel", nullptr, 100, 100, 400, 400);
  Object* badge = ui.world.CreateObject("badge", panel);
  // Both anchors sit on one point, so sizeDelta is the full size. Layout (500, 500) is pixel (250,
  // 1280 - 250 = 1030), and the 50 pixel box around it starts at (225, 1005).
  badge->rect().anchorMin = badge->rect().anchorMax = {1, 1};
  badge->rect().sizeDelta = {100, 100};
  // Centred on the panel's top-right corner, layout (500, 500).
  ExpectRect(ScreenRect(*badge), 225, 1005, 50, 50);
  EXPECT_NEAR(ScreenCenter(*badge).x, 250, 1e-3);
  EXPECT_NEAR(ScreenCenter(*badge).y, 1030, 1e-3);
}

// With matchHeight the scale is screen height over referenceHeight, 2400 / 2560 = 0.9375. Width
// plays no part: 1440 units become 1350 pixels and run past the 1080 pixel screen.
TEST(Layout, MatchHeightFollowsTheScreen) {
  UiWorld ui(1080, 2400, 1.0f);
  ui.layer->matchHeight = true;
  ui.layer->referenceHeight = 2560;
  Object* o = ui.Box("o", nullptr, 0, 0, 1440, 2560);
  ExpectRect(ScreenRect(*o), 0, 0, 1350, 2400);  // height decides: 0.9375
  // The scaleFactor field is read after a Step both here and after the resize, while the
  // ScreenRect check above gets the height rule without one.
  ui.Step();
  EXPECT_FLOAT_EQ(ui.layer->scaleFactor, 0.9375f);
  ui.world.SetScreenSize(720, 1280);
  ui.Step();
  EXPECT_FLOAT_EQ(ui.layer->scaleFactor, 0.5f);
}

TEST(Layout, CanvasBelowAPlainRootIsStillAScreenLayer) {
  // The scene keeps its two layers under "Canvases", a plain object.
  UiWorld ui;
  Object* holder = ui.world.CreateObject("Canvases");
  holder->rect().anchoredPosition = {3, 3};  // world units; must not move the layer
  Object* top = ui.world.CreateObject("CanvasTop", holder);
  top->AddComponent<Canvas>()->scaleFactor = 0.5f;
  // Being a layer root does not require being a scene root: the canvas below a plain holder
  // counts, its plain child does not.
  EXPECT_TRUE(IsLayerRoot(*top));
  EXPECT_FALSE(IsLayerRoot(*ui.Box("child", top, 0, 0, 10, 10)));
  ExpectRect(ScreenRect(*top), 0, 0, 720, 1280);
}

// Ten units span the 1280 pixel height, hence 128 pixels per unit. A unit cell at the origin is
// centred on (360, 640) and starts at (296, 576); moving it by (1, 2) adds 128 to x and takes 256
// from y, because world y points up.
TEST(Layout, WorldSpaceIsTenUnitsTallAroundTheCentre) {
  World world;
  world.SetScreenSize(720, 1280);  // 128 px per unit
  Object* cell = world.CreateObject("cell");
  cell->rect().sizeDelta = {1, 1};
  ExpectRect(ScreenRect(*cell), 296, 576, 128, 128);
  cell->rect().anchoredPosition = {1, 2};
  ExpectRect(ScreenRect(*cell), 424, 320, 128, 128);
  Vec3 p = cell->position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_EQ(p.z, 0);
  EXPECT_FLOAT_EQ(PlacementOf(*cell).pixelsPerUnit, 128);
}

// Writes a position and reads it back, so SetPosition has to undo the whole parent chain. Uneven
// scale, rotation, stretched anchors and an off-centre pivot are combined so that a skipped or
// misordered step shows up as a wrong coordinate.
TEST(Layout, SetPositionInvertsThePlacement) {
  UiWorld ui;
  Object* panel = ui.Box("panel", nullptr, 300, 200, 600, 800);
  panel->rect().scale = {2, 0.5f};
  panel->rect().rotation = 30;
  Object* o = ui.world.CreateObject("o", panel);
  o->rect().anchorMin = {0.2f, 0.1f};
  o->rect().anchorMax = {0.7f, 0.9f};
  o->rect().pivot = {0.3f, 0.8f};

  World world;  // world space too, with a parent that is moved and scaled
  world.SetScreenSize(720, 1280);
  Object* board = world.CreateObject("board");
  board->rect().anchoredPosition = {-1, 0.5f};
  board->rect().scale = {0.5f, 0.5f};
  Object* cell = world.CreateObject("cell", board);

  for (Object* target : {o, cell}) {
    for (Vec3 want : {Vec3{0, 0, 0}, Vec3{1.25f, -2.5f, 0}, Vec3{-3, 4, 0}}) {
      target->SetPosition(want);
      Vec3 got = target->position();
      EXPECT_NEAR(got.x, want.x, 1e-4) << target->name();
      EXPECT_NEAR(got.y, want.y, 1e-4) << target->name();
    }
  }
  // Without a parent there is nothing to undo, so the position lands unchanged in anchoredPosition
  // and can be compared exactly.
  Object* root = world.CreateObject("root");
  root->SetPosition({2, -1, 0});
  EXPECT_EQ(root->rect().anchoredPosition, (Vec2{2, -1}));
}

TEST(Layout, CanvasGroupsMultiplyAndMasksIntersect) {
  UiWorld ui;
  Object* outer = ui.Box("outer", nullptr, 0, 0, 1000, 1000);
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  outer->AddComponent<RectMask>();
  Object* inner = ui.Box("inner", outer, 500, 500, 1000, 1000);
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  inner->AddComponent<RectMask>();
  Object* leaf = ui.Box("leaf", inner, 0, 0, 10, 10);

  Placement p = PlacementOf(*leaf);
  EXPECT_FLOAT_EQ(p.alpha, 0.25f);
  // This must be an ASSERT, since the next check dereferences the optional.
  ASSERT_TRUE(p.clip.has_value());
  // outer covers layout 0..1000, inner 500..1500: the clip is layout 500..1000 on both axes.
  ExpectRect(*p.clip, 250, 780, 250, 250);

  // Disabled components drop out of the chain: alpha returns to outer's 0.5 and the clip to
  // outer's 0..1000, which is 500 x 500 pixels with its top at 1280 - 500 = 780. The placement has
  // to be asked for again to see this.
  inner->GetComponent<RectMask>()->SetEnabled(false);
  inner->GetComponent<CanvasGroup>()->SetEnabled(false);
  p = PlacementOf(*leaf);
  EXPECT_FLOAT_EQ(p.alpha, 0.5f);
  ExpectRect(*p.clip, 0, 780, 500, 500);
}

}  // namespace
}  // namespace engine
