// The how-to-play screen of the very first game: a four-second countdown on its button, which cannot
// be pressed before the countdown is over, and no second showing once a game has been played.
#include <string>
#include <vector>

#include "tests/e2e/contest.h"

namespace {

struct Caption {
  std::string text;
  double from = 0, to = 0;  // game time it was first and last seen
};

TEST(HowToPlay, CountsDownFourSecondsBeforeItCanBeClosed) {
  e2e::TempDir dir;
  {
    e2e::Session s(dir.str(), 3);
    ASSERT_TRUE(e2e::AwaitScreen(s, "SelectHead"));
    s.Click("SelectHead/img_panel/heads/head (1)");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Launch"));
    s.Click("Launch/btn_goMain");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Main"));
    s.Click("Main/menu/btn_pvp");
    double now = 0;
    for (int f = 0; f < 100 && s.TopScreen() != "HowToPlay"; ++f) now = s.Ok("step 1 0.05")["time"];
    ASSERT_EQ(s.TopScreen(), "HowToPlay") << "the first game starts with the instructions";
    const double shown = now;

    // Quarter-second frames add up exactly, so each caption's second is measured without rounding.
    std::vector<Caption> seen;
    bool pressedEarly = false;
    while (now - shown < 6) {
      const std::string text = s.Text("HowToPlay/btn_ok/txt_time");
      const bool usable = s.Find("HowToPlay/btn_ok").value("interactable", false);
      if (seen.empty() || seen.back().text != text) seen.push_back({text, now, now});
      seen.back().to = now;
      if (text == "关闭") {
        EXPECT_TRUE(usable);
        break;
      }
      EXPECT_FALSE(usable) << "usable at " << now - shown << " s with caption " << text;
      if (!pressedEarly && now - shown >= 2) {
        // A press during the countdown does nothing, nor does the back key (which must not reach
        // the board below either).
        s.Do("click HowToPlay/btn_ok");
        EXPECT_TRUE(s.Ok("key esc")["pressed"].is_null());
        EXPECT_EQ(s.TopScreen(), "HowToPlay");
        EXPECT_TRUE(s.Active("HowToPlay"));
        pressedEarly = true;
        now = s.Ok("step 0")["time"];
        continue;
      }
      now = s.Ok("step 1 0.25")["time"];
    }
    ASSERT_EQ(seen.size(), 5u);
    const char* want[] = {"4秒后可关闭", "3秒后可关闭", "2秒后可关闭", "1秒后可关闭", "关闭"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i].text, want[i]);
    for (size_t i = 1; i < 4; ++i) {
      const double lasted = seen[i + 1].from - seen[i].from;
      EXPECT_GE(lasted, 0.75) << seen[i].text;
      EXPECT_LE(lasted, 1.25) << seen[i].text;
    }
    const double untilClose = seen[4].from - shown;
    EXPECT_GE(untilClose, 3.75);
    EXPECT_LE(untilClose, 4.35);

    // Once it has run out, the back key closes the screen as its button does.
    EXPECT_EQ(s.Ok("key esc")["pressed"], "Canvases/CanvasNormal/HowToPlay/btn_ok");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Map"));
    EXPECT_FALSE(s.Active("HowToPlay"));

    // Leaving and starting another game in the same run: no instructions this time.
    e2e::ContestPlayer(s).WaitForBoard();
    e2e::LeaveGame(s);
    s.Click("Main/menu/btn_pvp");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Map"));
    e2e::ContestPlayer(s).WaitForBoard();
    EXPECT_FALSE(s.Active("HowToPlay"));
  }
  // Nor after a restart of the program.
  e2e::Session again(dir.str(), 4);
  e2e::EnterContest(again);
  e2e::ContestPlayer(again).WaitForBoard();
  EXPECT_FALSE(again.Active("HowToPlay"));
  EXPECT_EQ(again.TopScreen(), "Map");
}

}  // namespace
