// Draw walk: layer order, sibling order, what is skipped, masks, fills and text commands.
#include "engine/render.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/image.h"
#include "engine/rect_mask.h"
#include "engine/text.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

using platform::DrawCmd;
using testing::UiWorld;

// Each box draws a solid fill whose red byte is its id, so the list reads back as a sequence of ids.
Image* Tag(Object* o, int id) {
  auto* img = o->AddComponent<Image>();
  // No sprite is set, so the image draws as a Fill, the kind Ids collects. The cast keeps one
  // byte, so ids must stay within 0 to 255.
  img->color = Color::FromBytes(static_cast<uint8_t>(id), 0, 0);
  return img;
}

// Keeps the order of the list and skips other kinds of command, so an untagged sprite or text does
// not disturb the expected sequence.
std::vector<int> Ids(const platform::DrawList& list) {
  std::vector<int> ids;
  for (const DrawCmd& c : list.cmds)
    if (c.kind == DrawCmd::Kind::Fill) ids.push_back(c.fill.color.r);
  return ids;
}

std::vector<int> Draw(World& w) {
  platform::DrawList list;
  BuildDrawList(w, list);
  return Ids(list);
}

// Width and height are the picture's natural size, which matters when the aspect is preserved. All
// pictures share id 7, so the id proves that a picture arrived, not which one.
std::shared_ptr<const platform::SvgImage> Picture(float w, float h) {
  auto s = std::make_shared<platform::SvgImage>();
  s->id = 7;
  s->name = "atlas/pic";
  s->width = w;
  s->height = h;
  return s;
}

// Top is created first but has order 100, so it is drawn last. The two layers of order 0 keep
// their scene order, and "d" comes before "c" although its layer was created after the board, so
// world space sorts above 0. With order -1 top moves to the front of the list, which means behind
// everything else.
TEST(Render, LayersBySortOrderThenSceneOrder) {
  World world;
  world.SetScreenSize(720, 1280);
  auto layer = [&](const char* name, int order) {
    Object* o = world.CreateObject(name);
    o->AddComponent<Canvas>()->sortOrder = order;
    return o;
  };
  Object* top = layer("top", 100);
  Object* normal = layer("normal", 0);
  Object* board = world.CreateObject("board");  // world space: kWorldSortOrder
  Object* normal2 = layer("normal2", 0);
  Tag(world.CreateObject("a", top), 1);
  Tag(world.CreateObject("b", normal), 2);
  Tag(world.CreateObject("c", board), 3);
  Tag(world.CreateObject("d", normal2), 4);
  EXPECT_EQ(Draw(world), (std::vector<int>{2, 4, 3, 1}));

  top->GetComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(Draw(world), (std::vector<int>{1, 2, 4, 3}));
}

// The walk is depth first: a parent, then each child with its whole subtree. Moving a to the end
// therefore takes a1 along and yields 1, 4, 2, 3.
TEST(Render, ParentBeforeChildrenAndSiblingOrder) {
  UiWorld ui;
  Object* p = ui.Box("p", nullptr, 0, 0, 100, 100);
  Tag(p, 1);
  Object* a = ui.Box("a", p, 0, 0, 10, 10);
  Tag(a, 2);
  Tag(ui.Box("a1", a, 0, 0, 10, 10), 3);
  Object* b = ui.Box("b", p, 0, 0, 10, 10);
  Tag(b, 4);
  EXPECT_EQ(Draw(ui.world), (std::vector<int>{1, 2, 3, 4}));
  a->SetAsLastSibling();
  EXPECT_EQ(Draw(ui.world), (std::vector<int>{1, 4, 2, 3}));
}

// Sets apart what hides a subtree from what hides one graphic. An inactive object and a group with
// alpha 0 remove their children too, whereas a disabled image does not, so 4 is the one id left.
TEST(Render, SkipsInactiveDisabledAndFullyFaded) {
  UiWorld ui;
  Object* hidden = ui.Box("hidden", nullptr, 0, 0, 10, 10);
  Tag(hidden, 1);
  Tag(ui.Box("under_hidden", hidden, 0, 0, 10, 10), 2);
  hidden->SetActive(false);
  Object* off = ui.Box("off", nullptr, 0, 0, 10, 10);
  Tag(off, 3)->SetEnabled(false);
  Tag(ui.Box("under_off", off, 0, 0, 10, 10), 4);  // a disabled graphic hides only itself
  Object* faded = ui.Box("faded", nullptr, 0, 0, 10, 10);
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  Tag(faded, 5);
  Tag(ui.Box("under_faded", faded, 0, 0, 10, 10), 6);
  Object* invisible = ui.Box("mask", nullptr, 0, 0, 10, 10);
  Tag(invisible, 7)->color.a = 0;  // an input mask: nothing to draw
  EXPECT_EQ(Draw(ui.world), (std::vector<int>{4}));

  ui.layer->SetEnabled(false);  // a disabled canvas hides its layer
  EXPECT_TRUE(Draw(ui.world).empty());
}

// The channels multiply separately. Red is 1 x 0.5, rounded to 128; green is 0.5 x 1, also 128;
// alpha is 0.8 x 0.5 from the group = 0.4, or 102. The group touches alpha alone.
TEST(Render, GroupAlphaAndButtonLookMultiplyTheTint) {
  UiWorld ui;
  Object* o = ui.Box("o", nullptr, 0, 0, 100, 100);
  o->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* img = o->AddComponent<Image>();
  img->color = {1, 0.5f, 1, 0.8f};
  img->stateTint = {0.5f, 1, 1, 1};
  platform::DrawList list;
  BuildDrawList(ui.world, list);
  ASSERT_EQ(list.cmds.size(), 1u);
  EXPECT_EQ(list.cmds[0].fill.color, (platform::Color8{128, 128, 255, 102}));
}

// The view spans layout y 100 to 300, pixels 50 to 150 from the bottom, so its top is 1280 - 150 =
// 1130. Its own fill carries the clip as well as its content. The content starts at layout x 100 -
// 50 = 50, or pixel 25, and keeps its full 500 x 500 pixel size, since the cutting is left to
// whoever draws the list.
TEST(Render, MaskClipsDescendantsInTheList) {
  UiWorld ui;
  Object* view = ui.Box("view", nullptr, 100, 100, 400, 200);
  view->AddComponent<RectMask>();
  Tag(view, 1);
  Object* content = ui.Box("content", view, -50, 0, 1000, 1000);
  Tag(content, 2);
  Tag(ui.Box("outside", nullptr, 0, 0, 10, 10), 3);
  platform::DrawList list;
  BuildDrawList(ui.world, list);
  ASSERT_EQ(list.cmds.size(), 3u);
  platform::RectF viewPx{50, 1130, 200, 100};
  EXPECT_EQ(list.cmds[0].clip, viewPx);
  EXPECT_EQ(list.cmds[1].clip, viewPx);
  EXPECT_EQ(list.cmds[1].fill.dst, (platform::RectF{25, 730, 500, 500}));  // unclipped geometry
  EXPECT_FALSE(list.cmds[2].clip.has_value());
}

// Partial fill takes two forms. A sprite keeps its whole rectangle and passes the fraction on in
// fillH, because shrinking dst would squeeze the picture; a plain colour is simply narrowed, 200 x
// 0.25 = 50 pixels.
TEST(Render, FillAmountAndAspect) {
  UiWorld ui;
  Object* bar = ui.Box("bar", nullptr, 0, 0, 400, 100);
  Image* img = bar->AddComponent<Image>();
  img->SetSprite(Picture(40, 10));
  img->fillAmount = 0.3f;
  Object* plain = ui.Box("plain", nullptr, 0, 200, 400, 100);
  plain->AddComponent<Image>()->fillAmount = 0.25f;
  Object* icon = ui.Box("icon", nullptr, 0, 400, 400, 400);
  Image* fit = icon->AddComponent<Image>();
  fit->SetSprite(Picture(200, 100));
  // The icon's box is 200 x 200 pixels with its top at 880. A 2:1 picture fits as 200 x 100, and
  // half of the spare 100 pixels goes above it, giving 930.
  fit->preserveAspect = true;
  Object* empty = ui.Box("empty", nullptr, 0, 0, 10, 10);
  // Zero fill produces no command at all, which is why four images leave three commands.
  empty->AddComponent<Image>()->fillAmount = 0;

  platform::DrawList list;
  BuildDrawList(ui.world, list);
  ASSERT_EQ(list.cmds.size(), 3u);
  ASSERT_EQ(list.cmds[0].kind, DrawCmd::Kind::Sprite);
  EXPECT_EQ(list.cmds[0].sprite.image->id, 7u);
  EXPECT_FLOAT_EQ(list.cmds[0].sprite.fillH, 0.3f);
  EXPECT_EQ(list.cmds[0].sprite.dst, (platform::RectF{0, 1230, 200, 50}));  // the renderer cuts it
  ASSERT_EQ(list.cmds[1].kind, DrawCmd::Kind::Fill);
  EXPECT_EQ(list.cmds[1].fill.dst, (platform::RectF{0, 1130, 50, 50}));     // a quarter from the left
  EXPECT_EQ(list.cmds[2].sprite.dst, (platform::RectF{0, 930, 200, 100}));  // 2:1 centred in a square
}

// The command holds the unrotated rectangle, 100 x 50 pixels around (360, 640), plus an angle.
// This differs from ScreenRect, which would give the turned bounds. The sign flips because screen
// y points down.
TEST(Render, RotatedSpriteTurnsAroundItsCentre) {
  UiWorld ui;
  Object* o = ui.world.CreateObject("o", ui.canvas);
  o->rect().sizeDelta = {200, 100};
  o->rect().rotation = 90;  // counter-clockwise on screen
  o->AddComponent<Image>()->SetSprite(Picture(2, 1));
  platform::DrawList list;
  BuildDrawList(ui.world, list);
  ASSERT_EQ(list.cmds.size(), 1u);
  const auto& s = list.cmds[0].sprite;
  EXPECT_NEAR(s.rotationDeg, -90, 1e-3);
  EXPECT_NEAR(s.dst.x, 310, 1e-3);
  EXPECT_NEAR(s.dst.y, 615, 1e-3);
  EXPECT_NEAR(s.dst.w, 100, 1e-3);
  EXPECT_NEAR(s.dst.h, 50, 1e-3);
}

TEST(Render, TextCommandInPixels) {
  UiWorld ui;
  Object* o = ui.Box("label", nullptr, 100, 100, 600, 200);
  Text* t = o->AddComponent<Text>();
  t->fontSize = 40;
  t->color = {1, 1, 1, 0.5f};
  t->alignment = TextAlign::TopLeft;
  t->outlineColor = {0, 0, 0, 1};
  t->outlineWidth = 4;
  // The tags split the string into three runs. Sizes are scaled to pixels, 40 to 20 and 80 to 40,
  // and the text after the closing tags returns to the outer size and colour.
  t->SetText("第<size=80><color=#ff0000>1</color></size>关");
  platform::DrawList list;
  BuildDrawList(ui.world, list);
  ASSERT_EQ(list.cmds.size(), 1u);
  const platform::TextCmd& c = list.cmds[0].text;
  ASSERT_EQ(c.runs.size(), 3u);
  EXPECT_EQ(c.runs[0], (platform::TextRun{"第", 20, {255, 255, 255, 255}}));
  EXPECT_EQ(c.runs[1], (platform::TextRun{"1", 40, {255, 0, 0, 255}}));
  EXPECT_EQ(c.runs[2], (platform::TextRun{"关", 20, {255, 255, 255, 255}}));
  EXPECT_EQ(c.box, (platform::RectF{50, 1130, 300, 100}));
  EXPECT_EQ(c.halign, platform::HAlign::Left);
  EXPECT_EQ(c.valign, platform::VAlign::Top);
  EXPECT_FLOAT_EQ(c.outlinePx, 2);
  // The text's own alpha travels in the command and not in the runs, whose colours stay at 255;
  // applying it in both places would fade the text twice.
  EXPECT_FLOAT_EQ(c.alpha, 0.5f);

  t->SetText("");
  // The same list is passed again and ends up empty, so a build replaces earlier commands and does
  // not append to them.
  BuildDrawList(ui.world, list);
  EXPECT_TRUE(list.cmds.empty());
}

// A list may be reused between frames, so nothing from the previous build may show through. The
// fresh list is the reference for the reused one.
TEST(Render, ReusedListMatchesAFreshOne) {
  UiWorld ui;
  Object* a = ui.Box("a", nullptr, 0, 0, 100, 100);
  a->AddComponent<Text>()->SetText("<b>一</b>二三");
  Object* b = ui.Box("b", nullptr, 0, 0, 100, 100);
  Tag(b, 9);
  platform::DrawList reused;
  BuildDrawList(ui.world, reused);
  ASSERT_EQ(reused.cmds.size(), 2u);
  // Swap the kinds of the two slots: a text slot now holds a fill and the other way round.
  b->SetSiblingIndex(0);
  // The old text had several characters and a bold part, the new one has a single run, so any run
  // left over from before would break the comparison below.
  a->GetComponent<Text>()->SetText("四");
  BuildDrawList(ui.world, reused);
  platform::DrawList fresh;
  BuildDrawList(ui.world, fresh);
  ASSERT_EQ(reused.cmds.size(), 2u);
  EXPECT_EQ(reused.cmds[0].kind, DrawCmd::Kind::Fill);
  EXPECT_EQ(reused.cmds[1].kind, DrawCmd::Kind::Text);
  EXPECT_EQ(reused.cmds[1].text.runs, fresh.cmds[1].text.runs);
  EXPECT_EQ(reused.cmds[1].text.runs, (std::vector<platform::TextRun>{{"四", 20, {255, 255, 255, 255}}}));
  // With one graphic fewer the list must also shrink, or the stale last command would still be
  // drawn.
  b->SetActive(false);
  BuildDrawList(ui.world, reused);
  EXPECT_EQ(reused.cmds.size(), 1u);
}

}  // namespace
}  // namespace engine
