// The road into the game as a first-time player walks it: avatar choice, launch screen, main menu.
#include "tests/e2e/session.h"

namespace {

TEST(FrontRoad, FirstStartAsksForAnAvatarAndRemembersIt) {
  e2e::TempDir dir;
  {
    e2e::Session s(dir.str());
    // An empty store: no avatar yet, so the avatar choice comes before the launch screen.
    EXPECT_FALSE(s.Ok("kv playerHead")["exists"]);
    s.Step(60, 0.05);
    EXPECT_EQ(s.TopScreen(), "SelectHead");
    EXPECT_EQ(s.State()["str_head"], "");
    s.Click("SelectHead/img_panel/heads/head (3)");
    s.Step(40, 0.05);
    EXPECT_EQ(s.TopScreen(), "Launch");
    EXPECT_EQ(s.Ok("kv playerHead")["string"], "head (3)");
    EXPECT_EQ(s.State()["str_head"], "head (3)");
    EXPECT_EQ(s.Text("Launch/txt_version"), "1.1.24");
    s.Click("Launch/btn_goMain");
    s.Step(40, 0.05);
    EXPECT_EQ(s.TopScreen(), "Main");
    // The main menu's close button leads back to the launch screen, which does not ask again.
    s.Click("Main/btn_close");
    s.Step(40, 0.05);
    EXPECT_EQ(s.TopScreen(), "Launch");
  }
  // A second start goes straight to the launch screen with the stored avatar.
  e2e::Session again(dir.str());
  again.Step(60, 0.05);
  EXPECT_EQ(again.TopScreen(), "Launch");
  EXPECT_EQ(again.State()["str_head"], "head (3)");
}

}  // namespace
