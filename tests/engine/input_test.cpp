// Input routing: which object the raycast picks, masks that swallow taps, press/release/click rules.
#include "engine/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/image.h"
#include "engine/rect_mask.h"
#include "engine/text.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

using testing::UiWorld;

// Records the pointer calls it receives, as a handler that is not a button would.
class Recorder : public Component, public PointerHandler {
 public:
  std::vector<std::string> calls;
  // Turning this off makes the recorder refuse the pointer while it stays on its object, which
  // lets a test tell refusing a press from letting it through.
  bool wants = true;
  bool WantsPointer() const override { return wants; }
  void OnPointerDown(const PointerEventData&) override { calls.push_back("down"); }
  void OnDrag(const PointerEventData&) override { calls.push_back("drag"); }
  void OnPointerUp(const PointerEventData&) override { calls.push_back("up"); }
  void OnPointerClick(const PointerEventData&) override { calls.push_back("click"); }
};

// The Image is what makes the box something a raycast can hit; a test that needs a box without one
// calls Box directly.
Object* Panel(UiWorld& ui, const char* name, Object* parent, float x, float y, float w, float h) {
  Object* o = ui.Box(name, parent, x, y, w, h);
  o->AddComponent<Image>();
  return o;
}

TEST(Raycast, PicksTheTopmostTarget) {
  UiWorld ui;
  Object* back = Panel(ui, "back", nullptr, 0, 0, 1000, 1000);
  Object* front = Panel(ui, "front", nullptr, 0, 0, 500, 500);
  Object* child = Panel(ui, "child", back, 600, 600, 100, 100);
  // The first point lies in both back and front, the second in back and its child but beyond
  // front's 500 units, and the third in back alone.
  Vec2 inFront = ui.Px(100, 100), inChildOnly = ui.Px(650, 650), inBackOnly = ui.Px(900, 100);

  EXPECT_EQ(Raycast(ui.world, inFront), front);      // later sibling above earlier
  EXPECT_EQ(Raycast(ui.world, inChildOnly), child);  // child above its parent
  EXPECT_EQ(Raycast(ui.world, inBackOnly), back);
  EXPECT_EQ(Raycast(ui.world, ui.Px(1200, 1200)), nullptr);

  back->SetAsLastSibling();  // now back (and its child) are drawn above front
  EXPECT_EQ(Raycast(ui.world, inFront), back);

  // A layer with a higher sort order is above, whatever the scene order.
  Object* top = ui.world.CreateObject("top");
  // The same point is tried with the fixture's layer at 20, above this canvas's 10, and then at 0,
  // below it, so the winner changes with the sort order alone.
  top->AddComponent<Canvas>()->sortOrder = 10;
  top->GetComponent<Canvas>()->scaleFactor = 0.5f;
  Object* popup = Panel(ui, "popup", top, 0, 0, 300, 300);
  ui.layer->sortOrder = 20;
  EXPECT_EQ(Raycast(ui.world, inFront), back);
  ui.layer->sortOrder = 0;
  EXPECT_EQ(Raycast(ui.world, inFront), popup);
}

TEST(Raycast, WhatIsNotATarget) {
  UiWorld ui;
  Object* base = Panel(ui, "base", nullptr, 0, 0, 1000, 1000);
  // This point lies within base and within the rectangle of each panel or label added before the
  // first check. They are all later in the order, so if any of them counted as a target, the
  // raycast would return it instead of base.
  Vec2 at = ui.Px(50, 50);

  Object* noTarget = Panel(ui, "noTarget", nullptr, 0, 0, 100, 100);
  noTarget->GetComponent<Image>()->raycastTarget = false;
  Object* label = ui.Box("label", nullptr, 0, 0, 100, 100);
  label->AddComponent<Text>()->SetText("标签");  // labels let taps through by default
  Object* disabled = Panel(ui, "disabled", nullptr, 0, 0, 100, 100);
  disabled->GetComponent<Image>()->SetEnabled(false);
  Object* inactive = Panel(ui, "inactive", nullptr, 0, 0, 100, 100);
  inactive->SetActive(false);
  Object* passThrough = Panel(ui, "passThrough", nullptr, 0, 0, 100, 100);
  passThrough->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  // This child has an ordinary Image, so it is passed over only because the group's blocksRaycasts
  // setting reaches down to descendants.
  Panel(ui, "underPassThrough", passThrough, 0, 0, 100, 100);
  Object* masked = ui.Box("masked", nullptr, 500, 500, 10, 10);
  masked->AddComponent<RectMask>();
  // Offset by -500 from a mask at (500, 500), this panel lands on (0, 0) and covers the point, but
  // the 10 by 10 mask clips it there.
  Panel(ui, "outsideMask", masked, -500, -500, 100, 100);
  EXPECT_EQ(Raycast(ui.world, at), base);

  Object* invisible = Panel(ui, "invisible", nullptr, 0, 0, 100, 100);
  invisible->GetComponent<Image>()->color.a = 0;  // invisible, but a target
  EXPECT_EQ(Raycast(ui.world, at), invisible);
}

TEST(Raycast, FollowsRotationAndScale) {
  UiWorld ui;
  Object* bar = ui.world.CreateObject("bar", ui.canvas);
  bar->rect().sizeDelta = {400, 40};
  bar->rect().rotation = 90;  // now a tall thin bar through the centre
  bar->AddComponent<Image>();
  // The centre is (720, 1280). Turned, the bar spans x 700 to 740 and y 1080 to 1480, so this
  // point hits only if the rotation counts, and (900, 1280) would hit only if it did not.
  EXPECT_EQ(Raycast(ui.world, ui.Px(720, 1450)), bar);
  EXPECT_EQ(Raycast(ui.world, ui.Px(900, 1280)), nullptr);
  // Scale applies along the bar's own axes before the turn, so its 40 units of height become 400
  // across the screen, x 520 to 920, which takes in 900.
  bar->rect().scale = {1, 10};
  EXPECT_EQ(Raycast(ui.world, ui.Px(900, 1280)), bar);
}

TEST(Raycast, WorldSpaceObjects) {
  World world;
  world.SetScreenSize(720, 1280);
  Object* cell = world.CreateObject("cell");
  cell->rect().sizeDelta = {1, 1};
  cell->rect().anchoredPosition = {1, 0};
  cell->AddComponent<Image>();
  // No canvas is involved: the world origin is the screen's centre, (360, 640), and one unit is
  // 128 pixels. The cell's centre is at x 488 and its left edge at 424, so the screen's centre
  // misses it.
  EXPECT_EQ(Raycast(world, {360 + 128, 640}), cell);
  EXPECT_EQ(Raycast(world, {360, 640}), nullptr);
}

TEST(InputRouting, PressDragReleaseClickOnTheSameHandler) {
  UiWorld ui;
  Object* area = Panel(ui, "area", nullptr, 0, 0, 500, 500);
  auto* rec = area->AddComponent<Recorder>();
  Object* icon = Panel(ui, "icon", area, 100, 100, 50, 50);  // no handler: events go up to area
  Vec2 inIcon = ui.Px(120, 120);
  ui.Down(inIcon);
  ui.Move(ui.Px(300, 300));
  // The drag left the icon but came back, and a click depends on where the release lands, not on
  // the path between.
  ui.Up(inIcon);
  ui.Step();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"down", "drag", "up", "click"}));
  // The press target is the object the raycast hit, here the icon, while the click target is the
  // ancestor whose handler took the event.
  EXPECT_EQ(LastClickTarget(ui.world).get(), area);
  EXPECT_EQ(LastPressTarget(ui.world).get(), icon);

  rec->calls.clear();
  ui.Down(inIcon);
  ui.Up(ui.Px(900, 900));  // released elsewhere
  ui.Step();
  // The handler that took the press is still told of the release outside its area, but gets no
  // click.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"down", "up"}));

  rec->calls.clear();
  ui.Move(inIcon);  // not pressed: no drag
  ui.Up(inIcon);    // no press: nothing
  ui.Step();
  EXPECT_TRUE(rec->calls.empty());
}

TEST(InputRouting, AHandlerThatDoesNotWantThePointerStillBlocks) {
  UiWorld ui;
  Object* below = Panel(ui, "below", nullptr, 0, 0, 500, 500);
  auto* under = below->AddComponent<Recorder>();
  Object* above = Panel(ui, "above", nullptr, 0, 0, 500, 500);
  auto* sleepy = above->AddComponent<Recorder>();
  sleepy->wants = false;
  ui.Tap(ui.Px(10, 10));
  EXPECT_TRUE(sleepy->calls.empty());
  EXPECT_TRUE(under->calls.empty());
  // The refusing panel is still recorded as the press target, and the press does not fall through
  // to the recorder beneath it.
  EXPECT_EQ(LastPressTarget(ui.world).get(), above);
}

TEST(InputRouting, InputMaskOverAButtonSwallowsTheTap) {
  UiWorld ui;
  Object* btnObj = Panel(ui, "btn", nullptr, 0, 0, 400, 200);
  auto* btn = btnObj->AddComponent<Button>();
  int clicks = 0;
  btn->AddListener([&] { ++clicks; });
  Object* mask = Panel(ui, "img_mask", nullptr, 0, 0, 1440, 2560);
  mask->GetComponent<Image>()->color = {0, 0, 0, 0};

  ui.Tap(ui.Px(100, 100));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(LastPressTarget(ui.world).get(), mask);
  // The mask takes the press but has no handler on it, so no click target is recorded.
  EXPECT_FALSE(LastClickTarget(ui.world));

  mask->SetActive(false);
  ui.Tap(ui.Px(100, 100));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(LastClickTarget(ui.world).get(), btnObj);
}

TEST(InputRouting, EachPointerHasItsOwnPress) {
  UiWorld ui;
  Object* a = Panel(ui, "a", nullptr, 0, 0, 400, 400);
  auto* ra = a->AddComponent<Recorder>();
  Object* b = Panel(ui, "b", nullptr, 600, 0, 400, 400);
  auto* rb = b->AddComponent<Recorder>();
  // The last field identifies the pointer. The second press begins before the first ends, so one
  // shared press state would lose the first and with it a's release and click.
  ui.world.QueuePointer({PointerEvent::Type::Down, ui.Px(100, 100), 1});
  ui.world.QueuePointer({PointerEvent::Type::Down, ui.Px(700, 100), 2});
  ui.world.QueuePointer({PointerEvent::Type::Up, ui.Px(700, 100), 2});
  ui.world.QueuePointer({PointerEvent::Type::Up, ui.Px(100, 100), 1});
  ui.Step();
  EXPECT_EQ(ra->calls, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(rb->calls, (std::vector<std::string>{"down", "up", "click"}));
}

}  // namespace
}  // namespace engine
