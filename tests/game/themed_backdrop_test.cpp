// The themed backdrop of full screens: the stored theme when it is created, every Style event after.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/image.h"
#include "engine/store.h"
#include "game/ui/screens/register_screens.h"
#include "tests/game/screen_fixture.h"

using Assets::Scripts::Event::ArgStyle;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventName;
using Assets::Scripts::Event::Style;

namespace {

// Builds a small screen with a ThemedBackdrop and checks that its tint and decorations follow the
// theme. Create builds the screen from the preference stored before it, Send dispatches a Style
// event, and Look sums up the visible state as one string to compare. The steps of the test build
// on each other, so their order matters.
class ThemedBackdropTest : public game_test::GameWorldTest {
 protected:
  static void SetUpTestSuite() {
    GameWorldTest::SetUpTestSuite();
    RegisterFrontAndResultScreens();
  }
  // Both decorations start inactive, so one that reads as active was switched on by the component.
  void Create() {
    root = Build(R"({
      "name": "screen",
      "components": [{"type": "ThemedBackdrop", "img_bg": "img_bg", "go_day": "go_day", "go_night": "go_night"}],
      "children": [
        {"name": "img_bg", "components": [{"type": "Image"}]},
        {"name": "go_day", "active": false},
        {"name": "go_night", "active": false}
      ]
    })");
    ASSERT_NE(root, nullptr);
  }
  std::string Look() {
    engine::Color c = root->Find("img_bg")->GetComponent<engine::Image>()->color;
    // Rounding to whole numbers absorbs float error: a red of about 0.392 * 255 prints as 100.
    return fmt::format("{:.0f},{:.0f},{:.0f} day={} night={}", c.r * 255, c.g * 255, c.b * 255,
                       root->Find("go_day")->activeSelf(), root->Find("go_night")->activeSelf());
  }
  void Send(int style) {
    auto arg = std::make_shared<ArgStyle>();
    arg->style = static_cast<Style>(style);
    EventCenter::Instance()->DispatchEvent(EventName::Style, nullptr, arg);
  }
  engine::Object* root = nullptr;
};

TEST_F(ThemedBackdropTest, ShowsTheStoredThemeAndFollowsEveryStyleEvent) {
  engine::Prefs().SetInt("style", 1);
  Create();
  EXPECT_EQ(Look(), "100,255,255 day=true night=false");
  Send(0);
  EXPECT_EQ(Look(), "43,43,43 day=false night=true");
  // The event arrives while the screen is inactive. A backdrop that listened only while active
  // would still show 43,43,43 and the night decoration afterwards.
  root->SetActive(false);
  Send(2);  // while hidden, too
  root->SetActive(true);
  EXPECT_EQ(Look(), "255,255,255 day=false night=false");
  Send(9);  // not a theme: nothing changes
  EXPECT_EQ(Look(), "255,255,255 day=false night=false");
}

}  // namespace
