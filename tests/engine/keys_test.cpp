// Keys without a mouse: the button focus (where it starts, Tab order, arrows, what it skips), Enter
// through the real routing, handlers that capture the keys, the hover, and the focus's drawing.
#include "engine/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/render.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

using testing::UiWorld;

class Owner : public Component {};

// Layout of 1440 x 2560 at half scale: a close button in the top-left corner, a row of two buttons
// in the middle and one below them.
struct Screen {
  UiWorld ui;
  std::vector<std::string> clicks;
  Button* close = Make("close", 20, 2400, 120, 120);
  Button* left = Make("left", 300, 1300, 400, 150);
  Button* right = Make("right", 760, 1300, 400, 150);
  Button* below = Make("below", 540, 900, 400, 150);

  Button* Make(const char* name, float x, float y, float w, float h, Object* parent = nullptr) {
    Object* o = ui.Box(name, parent, x, y, w, h);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    std::string n = name;
    b->AddListener([this, n] { clicks.push_back(n); });
    return b;
  }
  KeyInput& keys() { return KeysOf(ui.world); }
  std::string Press(Key k) {
    keys().Press(k);
    ui.Step();
    Button* f = keys().focused(ui.world);
    return f ? f->object().name() : "";
  }
};

TEST(KeyFocus, StartsOnTheMainActionAndTabsInReadingOrder) {
  Screen s;
  // Nearest the middle, not the close button that comes first in reading order.
  EXPECT_EQ(s.Press(Key::Tab), "left");
  EXPECT_EQ(s.Press(Key::Tab), "right");
  EXPECT_EQ(s.Press(Key::Tab), "below");
  EXPECT_EQ(s.Press(Key::Tab), "close");  // round again from the top
  EXPECT_EQ(s.Press(Key::BackTab), "below");
  EXPECT_TRUE(s.clicks.empty());
}

TEST(KeyFocus, ArrowsGoToTheNearestButtonThatWayAndStopAtTheEdge) {
  Screen s;
  struct Case {
    Key key;
    const char* to;
  } cases[] = {{Key::Tab, "left"},   {Key::Right, "right"}, {Key::Right, "right"}, {Key::Down, "below"},
               {Key::Down, "below"}, {Key::Up, "right"},    {Key::Up, "close"},    {Key::Left, "close"}};
  for (const Case& c : cases) EXPECT_EQ(s.Press(c.key), c.to) << static_cast<int>(c.key);
}

TEST(KeyFocus, EnterPressesThroughTheRoutingAndSkipsWhatATapCannotReach) {
  Screen s;
  s.Press(Key::Confirm);  // no focus yet: the main action at once
  EXPECT_EQ(s.clicks, std::vector<std::string>{"left"});
  s.right->interactable = false;
  s.below->keyFocusable = false;
  EXPECT_EQ(s.Press(Key::Tab), "close");
  EXPECT_EQ(s.Press(Key::Tab), "left");
  // A dialog's veil over everything: only the dialog's own button takes the focus and Enter.
  Object* veil = s.ui.Box("veil", nullptr, 0, 0, 1440, 2560);
  veil->AddComponent<Image>();
  Button* yes = s.Make("yes", 500, 1100, 400, 150, veil);
  (void)yes;
  EXPECT_EQ(s.Press(Key::Tab), "yes");
  EXPECT_EQ(s.Press(Key::Left), "yes");
  s.Press(Key::Confirm);
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"left", "yes"}));
  // The veil gone, the focus comes back to a button the player can see.
  veil->SetActive(false);
  EXPECT_EQ(s.Press(Key::Prop1), "left");  // a key nobody uses: nothing pressed, the focus shown
  EXPECT_EQ(s.clicks.size(), 2u);
}

TEST(KeyFocus, AHandlerThatCapturesTheKeysGetsThemAllAndNoFocusShows) {
  Screen s;
  Object* board = s.ui.world.CreateObject("board");
  auto* owner = board->AddComponent<Owner>();
  bool capturing = true;
  std::vector<Key> heard;
  s.keys().AddHandler({owner, [&] { return capturing; },
                       [&](Key k) {
                         heard.push_back(k);
                         return k != Key::Tab;
                       }});
  EXPECT_EQ(s.Press(Key::Tab), "");
  EXPECT_EQ(s.Press(Key::Confirm), "");
  EXPECT_EQ(heard, (std::vector<Key>{Key::Tab, Key::Confirm}));
  EXPECT_TRUE(s.clicks.empty());  // the unused Tab did nothing else either
  capturing = false;
  EXPECT_EQ(s.Press(Key::Tab), "left");
  EXPECT_EQ(heard.size(), 2u);
  // A handler whose owner is gone is dropped, never called.
  capturing = true;
  board->Destroy();
  s.ui.Step();
  EXPECT_EQ(s.Press(Key::Tab), "right");
  EXPECT_EQ(heard.size(), 2u);
}

TEST(KeyFocus, AFingerForgetsTheHoverAndAnyPressEndsTheKeyboardLook) {
  Screen s;
  s.keys().Hover({10, 10});
  s.ui.Step();
  ASSERT_TRUE(s.keys().hover());
  s.Press(Key::Tab);
  EXPECT_TRUE(s.keys().keyboardMode());
  s.ui.Tap(s.ui.Px(5, 5));  // the mouse, on nothing
  EXPECT_FALSE(s.keys().keyboardMode());
  EXPECT_TRUE(s.keys().hover());
  s.ui.world.QueuePointer({PointerEvent::Type::Down, s.ui.Px(5, 5), 1});
  s.ui.world.QueuePointer({PointerEvent::Type::Up, s.ui.Px(5, 5), 1});
  s.ui.Step();
  EXPECT_FALSE(s.keys().hover());
}

TEST(KeyFocus, TheFocusIsDrawnAsFourCornersOnlyForAKeyboardPlayer) {
  Screen s;
  platform::SvgImage corner;
  corner.width = corner.height = 64;
  s.keys().focusRing = std::shared_ptr<const platform::SvgImage>(&corner, [](const platform::SvgImage*) {});
  auto corners = [&] {
    platform::DrawList list;
    BuildDrawList(s.ui.world, list);
    int n = 0;
    for (const auto& c : list.cmds) n += c.kind == platform::DrawCmd::Kind::Sprite && c.sprite.image == &corner;
    return n;
  };
  EXPECT_EQ(corners(), 0);
  s.Press(Key::Tab);
  EXPECT_EQ(corners(), 4);
  s.ui.Tap(s.ui.Px(5, 5));
  EXPECT_EQ(corners(), 0);
}

}  // namespace
}  // namespace engine
