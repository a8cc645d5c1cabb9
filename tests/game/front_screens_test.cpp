// Front screens over the real start scene: first start and avatar choice, the main menu's buttons,
// and the how-to-play countdown.
#include <gtest/gtest.h>

#include "engine/back_key.h"
#include "engine/image.h"
#include "engine/store.h"
#include "game/core/GlobalData.h"
#include "game/ui/screens/HowToPlay.h"
#include "game/ui/screens/SelectHead.h"
#include "tests/game/start_scene_fixture.h"

using Assets::Scripts::Event::EventName;

namespace {

// Plays through the front screens as a player would: start the scene, let it settle, tap, settle
// again, then read which screen is on top and what it shows. The avatar lives in two places, the
// stored playerHead and GlobalData's str_head, and the tests check that they agree. A stored
// avatar has to be written before Start, because the start decides from it whether the avatar
// choice appears. The menu and how-to-play fixtures build on this one and store an avatar first,
// so that the choice stays out of their way.
class FrontScreensTest : public game_test::StartSceneScreensTest {};

TEST_F(FrontScreensTest, FirstStartAsksForAnAvatarAndTheChoiceIsKeptWhileLaunchStays) {
  Start();
  Settle();
  EXPECT_EQ(Top(), "SelectHead");
  EXPECT_FALSE(Shown("Launch"));
  EXPECT_EQ(TextOf("Launch", "txt_version"), "1.1.24");

  EXPECT_FALSE(At("SelectHead", "btn_close")->activeSelf()) << "the first choice cannot be skipped";
  // A null result means that no screen took the back key, so the first choice cannot be left that
  // way either.
  EXPECT_EQ(engine::PressBack(*world), nullptr);
  Tap("SelectHead", "img_panel/heads/head (7)");
  // Both copies are checked before any settling: the tap itself stores the avatar, not the
  // screen's closing.
  EXPECT_EQ(engine::Prefs().GetString("playerHead"), "head (7)");
  EXPECT_EQ(GlobalData::Instance()->str_head, "head (7)");
  Settle();
  Settle();
  EXPECT_EQ(Top(), "Launch");
  EXPECT_TRUE(Shown("Launch"));
  EXPECT_FALSE(Shown("SelectHead"));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(FrontScreensTest, StoredAvatarSkipsTheChoiceAndBecomesThePlayers) {
  engine::Prefs().SetString("playerHead", "head (3)");
  Start();
  Settle();
  EXPECT_EQ(Top(), "Launch");
  // Null means that the screen was not even created, which is stronger than being hidden.
  EXPECT_EQ(ui()->TryGetUI("SelectHead"), nullptr);
  EXPECT_EQ(GlobalData::Instance()->str_head, "head (3)");
}

TEST_F(FrontScreensTest, EveryAvatarButtonIsNamedAfterTheAvatarItShows) {
  Start();
  auto* screen = ui()->TryGetUI("SelectHead")->GetComponent<SelectHead>();
  ASSERT_EQ(screen->btns_head.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    // The list counts from 0 and the names from 1, so btns_head[0] is "head (1)" and btns_head[11]
    // is "head (12)". A tap stores that name as the player's avatar, so a button with another
    // picture would give the player an avatar they did not pick.
    std::string name = "head (" + std::to_string(i + 1) + ")";
    ASSERT_TRUE(screen->btns_head[i]) << name;
    engine::Object& btn = screen->btns_head[i]->object();
    EXPECT_EQ(btn.name(), name);
    EXPECT_EQ(btn.GetComponent<engine::Image>()->spriteName(), "atlas_head/" + name);
    EXPECT_NE(res->LoadSprite("atlas_head/" + name), nullptr) << name;
  }
}

// The menu's buttons, from a shown main menu with the avatar already chosen.
class MainMenuTest : public FrontScreensTest {
 protected:
  void SetUp() override {
    FrontScreensTest::SetUp();
    engine::Prefs().SetString("playerHead", "head (2)");
    Start();
    map = StandInMap();
    // Listening starts before the tap that opens the menu, so the menu's own show event is
    // recorded.
    bus.Listen<EventName::ShowCommonParticleSystem>();
    bus.Listen<EventName::HideCommonParticleSystem>();
    Settle();
    Tap("Launch", "btn_goMain");
    Settle();
    ASSERT_EQ(Top(), "Main");
    // Take also empties the log, so the tests start with no events left over from opening the
    // menu.
    EXPECT_EQ(bus.Take(), std::vector<std::string>{R"(ShowCommonParticleSystem {"str":"cooool"})"});
  }
  engine::Object* map = nullptr;
  game_test::BusLog bus;
};

TEST_F(MainMenuTest, EachButtonLeadsWhereItSays) {
  struct Case {
    const char* button;
    std::string top;
    // Whether the menu is still shown behind the screen that the button opened.
    bool mainStays;
    std::vector<std::string> fx;  // after the menu's own ShowCommonParticleSystem
    GameMode mode;
  };
  const std::string hide = R"(HideCommonParticleSystem {"str":"cooool"})";
  const Case cases[] = {
      {"menu/btn_pvp", "Map", false, {}, GameMode::PVP},
      {"menu/btn_pve", "Map", false, {}, GameMode::PVE},
      {"menu/btn_settings", "Settings", true, {hide}, GameMode::PVP},
      {"btn_close", "Launch", false, {hide}, GameMode::PVP},
      {"menu/btn_friends", "DiagConfirm", true, {}, GameMode::PVP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Back to a freshly shown menu in the contest mode.
    GlobalData::Instance()->curGameMode = GameMode::PVP;
    for (const char* s : {"Map", "Settings", "Launch", "DiagConfirm"})
      if (Shown(s)) ui()->TryGetUI(s)->GetComponent<Assets::Scripts::UI::Base::UIBase>()->Hide();
    Settle();
    // The Settings row leaves the menu shown, yet the next round must again yield exactly one
    // ShowCommonParticleSystem, so the menu is shown anew whether or not it was hidden.
    ui()->Show("Main", nullptr);
    Settle();
    EXPECT_EQ(bus.Take(), std::vector<std::string>{R"(ShowCommonParticleSystem {"str":"cooool"})"});

    Tap("Main", c.button);
    Settle();
    EXPECT_EQ(Top(), c.top);
    EXPECT_EQ(Shown("Main"), c.mainStays);
    EXPECT_EQ(bus.Take(), c.fx);
    EXPECT_EQ(GlobalData::Instance()->curGameMode, c.mode);
  }
  // The friends row comes last, so its dialog is still open here. The title means "Friends" and
  // the text "Coming soon".
  EXPECT_EQ(TextOf("DiagConfirm", "img_box/txt_title"), "好友");
  EXPECT_EQ(TextOf("DiagConfirm", "img_box/txt_content"), "敬请期待");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(MainMenuTest, ShowsThePlayersAvatar) {
  EXPECT_EQ(W<engine::Image>("Main", "player/img_head")->spriteName(), "atlas_head/head (2)");
}

TEST_F(MainMenuTest, TheAvatarOpensTheChoiceWhichComesBackHereOrKeepsTheOldOne) {
  Tap("Main", "player");
  Settle();
  ASSERT_EQ(Top(), "SelectHead");
  EXPECT_FALSE(Shown("Main"));
  EXPECT_TRUE(At("SelectHead", "btn_close")->activeSelf()) << "a player with an avatar may keep it";
  Tap("SelectHead", "img_panel/heads/head (9)");
  Settle();
  // Opened from the menu, the choice returns to the menu; at first start it leads to Launch.
  EXPECT_EQ(Top(), "Main");
  EXPECT_EQ(engine::Prefs().GetString("playerHead"), "head (9)");
  EXPECT_EQ(GlobalData::Instance()->str_head, "head (9)");
  EXPECT_EQ(W<engine::Image>("Main", "player/img_head")->spriteName(), "atlas_head/head (9)");

  // Closed by its button or by the back key: the avatar stays.
  for (bool byKey : {false, true}) {
    Tap("Main", "player");
    Settle();
    ASSERT_EQ(Top(), "SelectHead");
    // Here the back key must be taken by a screen, unlike at first start, where PressBack returns
    // null.
    if (byKey)
      ASSERT_NE(engine::PressBack(*world), nullptr);
    else
      Tap("SelectHead", "btn_close");
    Settle();
    EXPECT_EQ(Top(), "Main");
    EXPECT_EQ(engine::Prefs().GetString("playerHead"), "head (9)");
  }
}

// HowToPlay over the menu, stepped in quarter seconds so that the seconds add up exactly.
class HowToPlayTest : public FrontScreensTest {
 protected:
  void SetUp() override {
    FrontScreensTest::SetUp();
    engine::Prefs().SetString("playerHead", "head (2)");
    Start();
    Show("HowToPlay");
  }
  bool Usable() { return W<engine::Button>("HowToPlay", "btn_ok")->IsInteractable(); }
  std::string Caption() { return TextOf("HowToPlay", "btn_ok/txt_time"); }
};

TEST_F(HowToPlayTest, CountsDownFourSecondsBeforeTheButtonCloses) {
  // The captions read "can be closed in 4 seconds" down to 1; the final one below means "Close".
  const char* captions[] = {"4秒后可关闭", "3秒后可关闭", "2秒后可关闭", "1秒后可关闭"};
  for (const char* caption : captions) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(Caption(), caption);
    EXPECT_FALSE(Usable());
    // Three quarter-second frames and the tap's own quarter make one second a pass, so the caption
    // drops by one each time and four passes use up the wait.
    Step(0.25f, 3);
    Tap("HowToPlay", "btn_ok", 0.25f);  // pressed while it waits: nothing happens
    EXPECT_TRUE(Shown("HowToPlay"));
  }
  // Four seconds have passed; the last press came in the frame before the countdown ended.
  EXPECT_EQ(Caption(), "关闭");
  EXPECT_TRUE(Usable());
  Tap("HowToPlay", "btn_ok");
  Settle();
  EXPECT_FALSE(Shown("HowToPlay"));
}

TEST_F(HowToPlayTest, ALaterShowingClosesAtOnce) {
  // Nine half-second frames make 4.5 s, past the four-second wait, so the click closes the first
  // showing.
  Step(0.5f, 9);
  W<engine::Button>("HowToPlay", "btn_ok")->Click();
  Settle();
  Show("HowToPlay");
  EXPECT_EQ(Caption(), "关闭");
  EXPECT_TRUE(Usable());
  // One more frame must not start a new countdown on a screen that opened ready to close.
  Step();
  EXPECT_EQ(Caption(), "关闭");
}

}  // namespace
