// The pause dialog over a board in play: the close button and the back key open it instead of
// throwing the game away; game time, banners and sound stand still behind it; resume, settings
// (changed mid-game) and leave; what the back key does on the other screens over the board.
#include <gtest/gtest.h>

#include <string>

#include "engine/animator.h"
#include "engine/back_key.h"
#include "engine/canvas_group.h"
#include "engine/input.h"
#include "engine/slider.h"
#include "engine/store.h"
#include "engine/toggle.h"
#include "engine/world.h"
#include "game/ui/base/DiagManager.h"
#include "game/ui/screens/Pause.h"
#include "game/ui/screens/Settings.h"
#include "tests/game/map_fixture.h"

using namespace map_test;
using Assets::Scripts::Event::ArgComboInfo;
using Assets::Scripts::Event::ArgStyle;

namespace {

struct StyleListener {
  int count = 0;
  Assets::Scripts::Event::Style last{};
  void On(engine::Object*, ArgPtr arg) {
    ++count;
    if (auto s = std::dynamic_pointer_cast<ArgStyle>(arg)) last = s->style;
  }
};

class PauseTest : public MapScreenTest {
 protected:
  void SetUp() override {
    MapScreenTest::SetUp();
    engine::InstallUiSystems(*world);  // the back key presses through the input routing
    ShowMap();
    FinishMatchmaking();
    Step(0.05f, 20);  // the first target banner has come and gone
    levels.seen.clear();
  }

  engine::Object* Screen(const char* name) { return ui()->TryGetUI(name); }
  bool Up(const char* name) {
    engine::Object* o = Screen(name);
    return o && o->activeSelf();
  }
  Pause* PauseDialog() {
    engine::Object* o = Screen("Pause");
    return o ? o->GetComponent<Pause>() : nullptr;
  }
  // Real frames: the animators of the dialogs run on them while game time stands still.
  void Frames(int n) { Step(0.05f, n); }
  // Esc as the window loop sends it: the press is routed in the next frame.
  std::string Esc() {
    engine::Object* pressed = engine::PressBack(*world);
    Frames(1);
    return pressed ? pressed->name() : "";
  }
};

TEST_F(PauseTest, CloseButtonAndBackKeyOpenThePauseAndTheGameStandsStill) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "close button");
    if (byKey)
      EXPECT_EQ(Esc(), "btn_close");
    else
      map->btn_close->Click();
    Frames(10);
    ASSERT_TRUE(Up("Pause"));
    EXPECT_EQ(ui()->GetTop(), "Pause");
    EXPECT_TRUE(world->IsPaused(engine::PauseReason::Game));
    EXPECT_TRUE(device->paused()) << "music and effects stop with the game";
    EXPECT_TRUE(map->isShow) << "the game is kept";
    EXPECT_TRUE(levels.seen.empty()) << "nothing is cleared";
    const double t = world->time().time;
    Frames(40);
    EXPECT_EQ(world->time().time, t) << "game time runs on behind the dialog";
    EXPECT_EQ(TextOf(PauseDialog()->txt_level), "第1关");
    PauseDialog()->btn_resume->Click();
    Frames(10);
    EXPECT_FALSE(Up("Pause"));
    EXPECT_FALSE(world->paused());
    EXPECT_FALSE(device->paused());
    EXPECT_GT(world->time().time, t);
  }
}

TEST_F(PauseTest, BannersAndTheirCountdownsWaitForTheResume) {
  auto info = std::make_shared<ArgComboInfo>();
  info->combo = 4;
  info->score = 340;
  Dispatch(EventName::Combo, info);
  Step(0.05f, 4);
  auto* fade = map->go_combo->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(fade, nullptr);
  map->btn_close->Click();
  Frames(100);  // five seconds of real time: far beyond the pop-up's 1.3 s
  EXPECT_GT(fade->alpha, 0.9f) << "the chain pop-up faded away behind the pause";
  PauseDialog()->btn_resume->Click();
  Frames(30);
  EXPECT_EQ(fade->alpha, 0.0f);
}

TEST_F(PauseTest, LeaveDoesWhatTheCloseButtonDidAndTheNextGameIsNotPaused) {
  map->btn_close->Click();
  Frames(10);
  PauseDialog()->btn_leave->Click();
  EXPECT_EQ(levels.seen, std::vector<std::string>{"ClearMap"});
  EXPECT_FALSE(map->isShow);
  EXPECT_FALSE(world->paused());
  Frames(10);
  EXPECT_FALSE(Up("Pause"));
  EXPECT_FALSE(map->object().activeSelf());
  EXPECT_EQ(ui()->GetTop(), "Main");
  ShowMap();
  FinishMatchmaking();
  EXPECT_FALSE(world->paused());
  EXPECT_FALSE(Up("Pause"));
}

TEST_F(PauseTest, SettingsOpenMidGameOnRealTimeAndReturnToThePause) {
  StyleListener styles;
  EventCenter::Instance()->AddEvent(EventName::Style, EventMethod(&styles, &StyleListener::On));
  map->btn_close->Click();
  Frames(10);
  PauseDialog()->btn_settings->Click();
  Frames(10);
  ASSERT_TRUE(Up("Settings"));
  EXPECT_FALSE(Up("Pause"));
  EXPECT_TRUE(world->paused()) << "the settings keep the game paused";
  // Its "in" clip has played although game time stands still.
  auto* settings = Screen("Settings")->GetComponent<Settings>();
  auto* clip = Screen("Settings")->GetComponent<engine::Animator>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->CurrentState(), "in");
  EXPECT_FALSE(clip->IsPlaying());
  settings->slider_sfx->SetValue(0.2f);
  const int before = styles.count;
  settings->tg_day->SetIsOn(true);
  EXPECT_EQ(styles.count, before + 1);
  EXPECT_EQ(styles.last, Assets::Scripts::Event::Style::Day);
  EXPECT_EQ(Esc(), "btn_close");
  Frames(10);
  EXPECT_FALSE(Up("Settings")) << "its \"out\" clip ends on real time too";
  ASSERT_TRUE(Up("Pause"));
  EXPECT_EQ(ui()->GetTop(), "Pause");
  EXPECT_TRUE(world->paused());
  EXPECT_EQ(Esc(), "btn_resume");
  Frames(10);
  EXPECT_FALSE(world->paused());
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("sfx", -1), 0.2f);
  // From the main menu the settings still go back to the main menu.
  map->btn_close->Click();
  Frames(10);
  PauseDialog()->btn_leave->Click();
  Frames(10);
  ui()->Show("Settings", nullptr);
  Frames(10);
  EXPECT_EQ(Esc(), "btn_close");
  Frames(10);
  EXPECT_EQ(ui()->GetTop(), "Main");
  EventCenter::Instance()->RemoveEvent(EventName::Style, EventMethod(&styles, &StyleListener::On));
}

TEST_F(PauseTest, FocusAndThePauseDialogEachHoldTheGame) {
  world->SetPaused(engine::PauseReason::Focus, true);
  EXPECT_TRUE(world->paused());
  EXPECT_TRUE(device->paused());
  world->SetPaused(engine::PauseReason::Focus, false);
  EXPECT_FALSE(world->paused());
  EXPECT_FALSE(device->paused());

  map->btn_close->Click();
  Frames(10);
  world->SetPaused(engine::PauseReason::Focus, true);
  world->SetPaused(engine::PauseReason::Focus, false);
  EXPECT_TRUE(world->paused()) << "a focus regained does not end the player's pause";
  EXPECT_TRUE(device->paused());
  world->SetPaused(engine::PauseReason::Focus, true);
  PauseDialog()->btn_resume->Click();
  EXPECT_TRUE(world->paused()) << "nor does a resume while the window is away";
  world->SetPaused(engine::PauseReason::Focus, false);
  EXPECT_FALSE(world->paused());
  EXPECT_EQ(world->time().timeScale, 1.0f);
}

// What the back key does over the board, screen by screen: only ever the harmless button.
TEST_F(PauseTest, BackKeyOnTheScreensOverTheBoard) {
  auto* diag = Assets::Scripts::UI::Base::DiagManager::Instance();
  // The revive offer: its answers give something up, so the key does nothing.
  ui()->Show("Revive", nullptr);
  Frames(10);
  EXPECT_EQ(Esc(), "");
  Frames(10);
  EXPECT_TRUE(Up("Revive"));
  EXPECT_FALSE(Up("Pause")) << "nor does it reach the board below";
  EXPECT_FALSE(world->paused());
  Screen("Revive")->GetComponent<Assets::Scripts::UI::Base::UIBase>()->Hide();
  Frames(10);

  // A one-button notice closes; a question takes its "back" answer, not its action.
  bool ran = false;
  diag->ShowConfirm("分享", "敬请期待", "返回", nullptr);
  Frames(10);
  EXPECT_EQ(Esc(), "btn_yes");
  Frames(10);
  EXPECT_FALSE(Up("DiagConfirm"));
  diag->ShowSelection(
      "破冰锤", "可选择任意一个冰块敲碎", "确定", "返回", [&] { ran = true; }, nullptr);
  Frames(10);
  EXPECT_EQ(Esc(), "btn_no");
  Frames(10);
  EXPECT_FALSE(Up("DiagSelection"));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(world->paused());

  // The pause itself: the key resumes.
  EXPECT_EQ(Esc(), "btn_close");
  Frames(10);
  EXPECT_EQ(Esc(), "btn_resume");
  Frames(10);
  EXPECT_FALSE(Up("Pause"));
  EXPECT_FALSE(world->paused());
  EXPECT_TRUE(map->isShow);
}

}  // namespace
