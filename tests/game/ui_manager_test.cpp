// Screen manager and screen base: the show sequence with and without animations, Normal/Pop/Top,
// the register of open screens, the layer scale, loading errors, start-up.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/canvas.h"
#include "game/core/GameSettings.h"
#include "game/ui/base/GameManager.h"
#include "game/ui/load/SceneManager.h"
#include "tests/game/screen_fixture.h"

using namespace Assets::Scripts::UI::Base;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventMethod;
using Assets::Scripts::Event::EventName;
using game_test::Journal;
using game_test::RecordingScreen;
using Strings = std::vector<std::string>;

namespace {

// Drives the screen manager through show and hide sequences in a small test world and compares
// what the screens and the manager report. A test opens screens with Open, calls Show or Hide,
// moves time on with Step, then reads the journal, the register of open screens and the name of
// the pending screen. The journal is shared by everything in the process, so tests that check an
// order clear it just before the call they are about. The later start-up tests use a separate
// fixture, because there the first frame itself has to open the launch screen.
class UIManagerTest : public game_test::GameWorldTest {
 protected:
  void SetUp() override {
    GameWorldTest::SetUp();
    Build(game_test::kCanvases);
    worldObject = Build(R"({"name": "World", "components": [{"type": "Tracker"}]})");
    Build(R"({"name": "SceneManager", "components": [{"type": "SceneManager"}]})");
    manager = UIManager::Instance();
    // A fatal failure in SetUp keeps the test body from running, which matters because the helpers
    // and tests dereference manager without checking it.
    ASSERT_NE(manager, nullptr);
    // Drops whatever building the scene wrote, since the first test reads journal entries by
    // position from the start.
    Journal().clear();
    auto* bus = EventCenter::Instance();
    bus->AddEvent(EventName::ShowParticleSystem, EventMethod(&fx, &game_test::ParticleListener::Show));
    bus->AddEvent(EventName::HideParticleSystem, EventMethod(&fx, &game_test::ParticleListener::Hide));
  }

  // Null means either that the screen was never loaded or that its object carries no
  // RecordingScreen.
  RecordingScreen* Screen(const char* name) {
    engine::Object* o = manager->TryGetUI(name);
    return o ? o->GetComponent<RecordingScreen>() : nullptr;
  }
  // Shows a screen and lets its "in" finish.
  RecordingScreen* Open(const char* name, UIBasic* last = nullptr) {
    manager->Show(name, last);
    // These 0.4 s also cover a previous screen that has to play its 0.2 s "out" before the new one
    // appears.
    Step(0.1f, 4);
    return Screen(name);
  }
  // Copies position and name pairs out of the manager, so one comparison checks the order, the
  // gaps and the absence of extra entries together.
  std::vector<std::pair<int, std::string>> Register() const { return {manager->ui.begin(), manager->ui.end()}; }

  UIManager* manager = nullptr;
  engine::Object* worldObject = nullptr;
  game_test::ParticleListener fx;
};

TEST_F(UIManagerTest, ScreenIsLoadedOnceRenamedAndSetUpBeforeItsFirstShow) {
  RecordingScreen* main = Open("Main");
  ASSERT_NE(main, nullptr);
  // The journal below still has "Main(Clone)" for the two set-up calls, which shows that the
  // rename comes after them.
  EXPECT_EQ(main->object().name(), "Main");
  EXPECT_EQ(main->object().parent()->name(), "CanvasNormal");
  EXPECT_TRUE(main->object().activeSelf());
  EXPECT_TRUE(main->isShow);
  Strings expectedStart = {"GetComponent:Main(Clone)", "AddEvent:Main(Clone)"};
  EXPECT_EQ(Strings(Journal().begin(), Journal().begin() + 2), expectedStart);

  Open("Settings", main);
  // Main was loaded by the first Open, so this show reuses its object: Refresh runs a second time,
  // while the component and event set-up stay at one call.
  Open("Main", Screen("Settings"));
  EXPECT_EQ(manager->TryGetUI("Main"), &main->object());
  EXPECT_EQ(main->getComponentCalls, 1);
  EXPECT_EQ(main->addEventCalls, 1);
  EXPECT_EQ(main->refreshCalls, 2);
  EXPECT_EQ(manager->uiObjList.size(), 2u);
}

// Settings -> Main without animations: everything happens inside the one call, in this order.
TEST_F(UIManagerTest, NormalReplacementWithoutAnimationRunsInOrder) {
  RecordingScreen* main = Open("Main");
  RecordingScreen* settings = Open("Settings", main);
  // Makes Settings hand over without waiting for an "out", although it has an animator.
  settings->NotScriptCtrl = true;
  // Switched off beforehand so that the sequence has to turn it on again, which gives the
  // "enable:World" entry.
  worldObject->SetActive(false);
  Journal().clear();

  manager->Show("Main", settings);

  // "listed" and "unlisted" tell whether the name was in the register at that moment: Main is
  // switched off while its old entry still exists, but Settings only after its entry is gone. Main
  // is still pending when the show particle event goes out and no longer is when the hide event
  // follows.
  Strings expected = {"disable:Main listed",  // the pending screen is switched off first
                      "disable:Settings unlisted",
                      "enable:Main",
                      "MultiLan:Main",
                      "Refresh:Main top=Main",
                      "showFX:Main pending=Main",
                      "enable:World",
                      "hideFX:Settings pending=none"};
  EXPECT_EQ(Journal(), expected);
  // Settings left position 1 and Main position 0, so Main comes back at 0.
  EXPECT_EQ(Register(), (std::vector<std::pair<int, std::string>>{{0, "Main"}}));
  EXPECT_EQ(manager->chair, 0);
  EXPECT_FALSE(settings->object().activeSelf());
}

// With animations everything after the register change waits for the end of "out", except the
// particle event that follows the start of "out" at once.
TEST_F(UIManagerTest, NormalReplacementWithAnimationWaitsForOut) {
  RecordingScreen* main = Open("Main");
  RecordingScreen* settings = Open("Settings", main);
  Journal().clear();

  manager->Show("Main", settings);
  // The hide event reports Main as pending here, unlike in the sequence without animation, because
  // it no longer comes last.
  EXPECT_EQ(Journal(), (Strings{"disable:Main listed", "hideFX:Settings pending=Main"}));
  EXPECT_TRUE(settings->object().activeSelf());
  // isShow drops when hiding begins, while the object has to stay active until its animation has
  // played.
  EXPECT_FALSE(settings->isShow);
  EXPECT_EQ(game_test::TopName(), "Main");  // Settings has left the register at once
  EXPECT_EQ(game_test::PendingName(), "Main");

  Journal().clear();
  Step(0.05f, 3);  // 0.15 s of the 0.2 s "out"
  EXPECT_TRUE(Journal().empty());
  // Brings the total to 0.25 s, past the end of "out".
  Step(0.05f, 2);
  // There is no World entry this time, because that object was never switched off.
  Strings expected = {"disable:Settings unlisted", "enable:Main", "MultiLan:Main", "Refresh:Main top=Main",
                      "showFX:Main pending=Main"};
  EXPECT_EQ(Journal(), expected);
  EXPECT_EQ(game_test::PendingName(), "none");
  EXPECT_EQ(main->animator->CurrentState(), "in");
}

// Settings is a Pop screen, so passing Main as the previous screen does not hide Main, and both
// keep their register entries.
TEST_F(UIManagerTest, PopScreenOpensOverThePreviousScreen) {
  RecordingScreen* main = Open("Main");
  RecordingScreen* settings = Open("Settings", main);
  EXPECT_TRUE(main->object().activeSelf());
  EXPECT_TRUE(main->isShow);
  EXPECT_EQ(Register(), (std::vector<std::pair<int, std::string>>{{0, "Main"}, {1, "Settings"}}));
  EXPECT_EQ(manager->GetTop(), "Settings");
  auto& siblings = main->object().parent()->children();
  EXPECT_EQ(siblings.back().get(), &settings->object());  // drawn above Main
}

// It is the previous screen passed to Show that gets hidden, not whatever happens to be open: with
// none given, even a Normal screen leaves Settings active.
TEST_F(UIManagerTest, NormalScreenWithoutPreviousOpensAtOnceOverTheOthers) {
  RecordingScreen* settings = Open("Settings");
  RecordingScreen* main = Open("Main");
  EXPECT_TRUE(settings->object().activeSelf());
  EXPECT_TRUE(main->object().activeSelf());
  EXPECT_EQ(manager->GetTop(), "Main");
}

TEST_F(UIManagerTest, TopScreensGoOnTheTopLayer) {
  // The inner Open runs first, as its result is the argument, so Main is already open when Toast
  // is shown with it as the previous screen.
  RecordingScreen* toast = Open("Toast", Open("Main"));
  EXPECT_EQ(toast->object().parent()->name(), "CanvasTop");
  EXPECT_EQ(manager->GetCanvas(UIType::Top), toast->object().parent());
  EXPECT_TRUE(Screen("Main")->object().activeSelf());
}

TEST_F(UIManagerTest, ReshowingAnOpenScreenMovesItToTheTopAndReplaysIn) {
  RecordingScreen* main = Open("Main");
  Open("Settings", main);
  EXPECT_EQ(main->animator->CurrentState(), "in");
  // Lets the first "in" run out, otherwise IsPlaying could not tell a replay from the animation
  // already under way.
  Step(0.1f, 5);
  EXPECT_FALSE(main->animator->IsPlaying());
  manager->Show("Main", nullptr);
  // Main held 0 and Settings 1. Main gives up 0 and is added above the highest entry, at 2, so
  // position 0 stays empty.
  EXPECT_EQ(Register(), (std::vector<std::pair<int, std::string>>{{1, "Settings"}, {2, "Main"}}));
  EXPECT_TRUE(main->animator->IsPlaying());
  EXPECT_EQ(main->animator->CurrentState(), "in");
}

TEST_F(UIManagerTest, SecondShowBeforeThePendingScreenReplacesIt) {
  RecordingScreen* settings = Open("Settings");
  manager->Show("Main", settings);
  manager->Show("Launch", settings);  // Settings is hiding already; Launch takes Main's place
  Step(0.1f, 4);
  EXPECT_TRUE(manager->TryGetUI("Launch")->activeSelf());
  // Main was loaded by its Show even though it never appeared, so the lookup finds an object here.
  EXPECT_FALSE(manager->TryGetUI("Main")->activeSelf());
  // Neither Settings nor the displaced Main leaves an entry behind, and Launch takes the freed
  // position 0.
  EXPECT_EQ(Register(), (std::vector<std::pair<int, std::string>>{{0, "Launch"}}));
}

// The launch screen's avatar test opens the next screen from inside its own Refresh, with itself as
// the previous screen: that screen must still come once the launch screen's "out" has played.
TEST_F(UIManagerTest, ScreenOpenedFromInsideShowIsNotLost) {
  RecordingScreen* launch = Open("Launch");
  // Set after the first Open, so it is the second show of Launch that runs it.
  launch->onRefresh = [this](RecordingScreen& self) {
    self.onRefresh = nullptr;
    manager->Show("Main", &self);
  };
  manager->Show("Launch", nullptr);
  // The inner Show has returned into the outer one by now, and the outer one must not clear the
  // pending name while finishing its own work.
  EXPECT_EQ(game_test::PendingName(), "Main");
  // 0.25 s, enough for the 0.2 s "out" of Launch.
  Step(0.05f, 5);
  EXPECT_FALSE(launch->object().activeSelf());
  ASSERT_NE(manager->TryGetUI("Main"), nullptr);
  EXPECT_TRUE(manager->TryGetUI("Main")->activeSelf());
  EXPECT_EQ(manager->GetTop(), "Main");
}

TEST_F(UIManagerTest, HideEventAfterReshowLeavesTheScreenShown) {
  RecordingScreen* settings = Open("Settings");
  settings->Hide();
  EXPECT_EQ(settings->animator->CurrentState(), "out");
  manager->Show("Settings", nullptr);  // shown again while "out" was playing
  int showCurrentBefore = 0;
  // Counts the ShowCurrentUI events. The event centre is given this local object's address, so the
  // handler has to be removed before the test returns.
  struct Counter {
    int* n;
    void Count(engine::Object*, Assets::Scripts::Event::ArgPtr) { ++*n; }
  } counter{&showCurrentBefore};
  EventCenter::Instance()->AddEvent(EventName::ShowCurrentUI, EventMethod(&counter, &Counter::Count));
  // True means that something received the message, so the checks below test a handler that ran
  // and chose to do nothing.
  EXPECT_TRUE(settings->SendMessage("HideEvent"));  // the late animation event
  EXPECT_TRUE(settings->object().activeSelf());
  EXPECT_EQ(showCurrentBefore, 0);
  EXPECT_EQ(manager->GetTop(), "Settings");
  // Half a second more shows that no hide left over from the interrupted "out" comes later.
  Step(0.1f, 5);
  EXPECT_TRUE(settings->object().activeSelf());
  EventCenter::Instance()->RemoveEvent(EventName::ShowCurrentUI, EventMethod(&counter, &Counter::Count));
}

TEST_F(UIManagerTest, ScreensWithoutAnimationHandOverWithinTheCall) {
  // No animator on Plain; NotScriptCtrl on Loading.
  for (const char* name : {"Plain", "Loading"}) {
    RecordingScreen* old = Open(name);
    manager->Show("Main", old);
    EXPECT_FALSE(old->object().activeSelf()) << name;
    EXPECT_TRUE(manager->TryGetUI("Main")->activeSelf()) << name;
    EXPECT_EQ(game_test::PendingName(), "none") << name;
    // Deactivates Main so that the second round proves its own handover. Left active, Main would
    // pass the check without having been shown again.
    manager->Hide("Main");
  }
}

// An inactive screen plays no "out", so waiting for it would leave the next screen pending forever.
TEST_F(UIManagerTest, HidingAnInactiveAnimatedScreenHandsOverAtOnce) {
  RecordingScreen* settings = Open("Settings");
  // Only deactivates the object, leaving Settings as an inactive screen that is still in the
  // register.
  manager->Hide("Settings");
  manager->Show("Main", settings);
  EXPECT_TRUE(manager->TryGetUI("Main")->activeSelf());
  EXPECT_EQ(game_test::PendingName(), "none");
  EXPECT_EQ(manager->GetTop(), "Main");
}

TEST_F(UIManagerTest, ManagerHideOnlyDeactivates) {
  RecordingScreen* main = Open("Main");
  manager->Hide("Main");
  EXPECT_FALSE(main->object().activeSelf());
  // Going through the manager bypasses the screen's own Hide, so both isShow and the register
  // still count it as open.
  EXPECT_TRUE(main->isShow);
  EXPECT_EQ(manager->GetTop(), "Main");
  manager->Hide("Settings");  // never loaded: nothing happens
  EXPECT_EQ(manager->TryGetUI("Settings"), nullptr);
}

// The register holds plain names, so invented ones will do and no screen is loaded. chair is the
// highest position in use, and -1 when there is none.
TEST_F(UIManagerTest, RegisterKeepsGapsAndDropsChairToTheHighestEntry) {
  manager->AddOrUpdateUI("A");
  manager->AddOrUpdateUI("B");
  manager->AddOrUpdateUI("C");
  manager->RemoveUI("B");
  EXPECT_EQ(Register(), (std::vector<std::pair<int, std::string>>{{0, "A"}, {2, "C"}}));
  // B left a gap at 1, but the highest entry is still C at 2, so chair does not move.
  EXPECT_EQ(manager->chair, 2);
  manager->RemoveUI("C");
  // Falls from 2 straight to 0, the highest entry left, and not to the empty position 1.
  EXPECT_EQ(manager->chair, 0);
  EXPECT_EQ(manager->GetTop(), "A");
  manager->RemoveUI("nobody");
  EXPECT_EQ(manager->chair, 0);
  manager->RemoveUI("A");
  EXPECT_EQ(manager->chair, -1);
  EXPECT_EQ(manager->GetTop(), std::nullopt);
  // Removing from an empty register must not push chair below -1.
  manager->RemoveUI("A");
  EXPECT_EQ(manager->chair, -1);
  // Positions keep growing; an entry re-added goes to the top.
  manager->AddOrUpdateUI("A");
  manager->AddOrUpdateUI("B");
  manager->AddOrUpdateUI("A");
  // Counting restarts at 0 after the register was emptied: A got 0 and B got 1, then A moved to 2.
  EXPECT_EQ(Register(), (std::vector<std::pair<int, std::string>>{{1, "B"}, {2, "A"}}));
}

TEST_F(UIManagerTest, LoadFailuresLogTheirErrorAndChangeNothing) {
  engine::Log::SetEnabled(false);  // the manager's errors show regardless
  RecordingScreen* main = Open("Main");
  manager->Show("Main", Open("Settings", main));  // pending while Settings plays "out"
  EXPECT_EQ(game_test::PendingName(), "Main");
  // Called for its effect alone, so that the comparison below sees just the three errors of the
  // failed shows.
  Errors();
  manager->Show("NoPath", main);
  manager->Show("Broken", main);
  manager->Show("Unknown", main);
  // Broken has a path entry whose resource is missing, so it fails one stage later than the other
  // two and its message names the path instead of the screen.
  EXPECT_EQ(Errors(), (Strings{"path not found:NoPath", "resources not found:ui/Missing", "path not found:Unknown"}));
  // A show that fails to load must neither replace the screen already waiting nor start hiding the
  // previous one.
  EXPECT_EQ(game_test::PendingName(), "Main");
  EXPECT_TRUE(main->isShow);
  // A name without an entry counts as Normal, while its path lookup gives null.
  EXPECT_EQ(manager->GetUIType("Unknown"), UIType::Normal);
  EXPECT_EQ(manager->GetPath("Unknown"), nullptr);
  ASSERT_NE(manager->GetPath("Broken"), nullptr);
  EXPECT_EQ(manager->GetPath("Broken")->path, "ui/Missing");
}

TEST_F(UIManagerTest, ScreenTypeComesFromTheNameBeforeAnyParenthesis) {
  RecordingScreen* main = Open("Main");
  // The type is worked out from the object's current name on each call, so renaming one screen is
  // enough to try the cases: "Settings(Clone)" is cut to "Settings", which is a Pop screen.
  main->object().SetName("Settings(Clone)");
  EXPECT_EQ(main->GetUIType(), UIType::Pop);
  main->object().SetName("Toast (2)");
  EXPECT_EQ(main->GetUIType(), UIType::Normal);  // "Toast " has no entry
  main->object().SetName("Toast(2)");
  EXPECT_EQ(main->GetUIType(), UIType::Top);
  main->object().SetName("Nobody");
  EXPECT_EQ(main->GetUIType(), UIType::Normal);
}

TEST_F(UIManagerTest, WaitingEventShowsTheWaitingScreen) {
  EventCenter::Instance()->DispatchEvent(EventName::Waiting);
  ASSERT_NE(manager->TryGetUI("Waiting"), nullptr);
  EXPECT_TRUE(manager->TryGetUI("Waiting")->activeSelf());
  EXPECT_EQ(manager->GetTop(), "Waiting");
}

TEST_F(UIManagerTest, ClearDestroysLoadedScreensButKeepsTheRegister) {
  Open("Settings", Open("Main"));
  manager->Clear();
  EXPECT_TRUE(manager->uiObjList.empty());
  // The list is emptied within the call, but the destroyed objects leave the layer only once a
  // frame has run.
  Step();
  EXPECT_TRUE(manager->canvas_normal->object().children().empty());
  // Main at 0 and Settings at 1 are still registered although their objects are gone.
  EXPECT_EQ(manager->chair, 1);
  EXPECT_EQ(manager->GetChildCount(), 2);  // the two layers
}

TEST_F(UIManagerTest, DestroyedManagerClearsItsInstance) {
  manager->object().Destroy();
  Step();
  EXPECT_EQ(UIManager::Instance(), nullptr);
}

TEST(UIManagerScale, NormalLayerFollowsTheScreenHeight) {
  struct Case {
    int w, h;
    float current, expected;
  };
  // The scale is the height divided by 2560, so 2400 gives 0.9375 whatever the current value. Only
  // an exact 1440 by 2560 keeps the current value: 2880 by 2560 has the same height, yet gets 1
  // and not 0.7.
  const Case cases[] = {{1440, 2560, 0.7f, 0.7f},  // the reference screen keeps the scene's value
                        {720, 1280, 1, 0.5f},
                        {1080, 2400, 1, 0.9375f},
                        {1440, 1280, 1, 0.5f},
                        {2880, 2560, 0.7f, 1}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(UIManager::NormalScaleFor(c.w, c.h, c.current), c.expected) << c.w << "x" << c.h;
}

TEST_F(UIManagerTest, FirstFrameScalesOnlyTheNormalLayer) {
  world->SetScreenSize(1080, 2400);
  manager->canvas_top->scaleFactor = 0.25f;
  Step();
  EXPECT_FLOAT_EQ(manager->canvas_normal->scaleFactor, 0.9375f);
  // A resized window is scaled by the same rule.
  world->SetScreenSize(720, 1280);
  Step();
  EXPECT_FLOAT_EQ(manager->canvas_normal->scaleFactor, 0.5f);
}

class StartUpTest : public game_test::GameWorldTest {
 protected:
  // Both switches are static and outlive the world, so a case that turned them on would otherwise
  // leak into the next.
  void TearDown() override {
    GameManager::commandLineDeveloper = false;
    GameSettings::developerMode = false;
    GameWorldTest::TearDown();
  }
  void Start(bool sceneSwitch) {
    Build(game_test::kCanvases);
    Build(std::string(R"({"name": "GameManager", "components": [{"type": "GameManager", "developerMode": )") +
          (sceneSwitch ? "true" : "false") + "}]}");
    // Starts from values other than the expected 60 and -1, so the checks prove that the first
    // frame set them.
    world->time().targetFrameRate = 30;
    world->time().sleepTimeout = 5;
    Step();
  }
};

TEST_F(StartUpTest, FirstFrameSetsEngineOptionsAndOpensLaunch) {
  struct Case {
    bool scene, flag, expected;
  };
  for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    // The loop calls SetUp and TearDown itself to give every case a new world and a new first
    // frame.
    SetUp();
    GameManager::commandLineDeveloper = c.flag;
    // Logging starts as the opposite of what is expected, so start-up has to change it in every
    // case. Either the scene switch or the command line flag is enough to turn it on.
    engine::Log::SetEnabled(!c.expected);
    Start(c.scene);
    EXPECT_EQ(world->time().targetFrameRate, 60);
    EXPECT_EQ(world->time().sleepTimeout, -1);
    EXPECT_EQ(engine::Log::Enabled(), c.expected);
    EXPECT_EQ(GameSettings::developerMode, c.expected);
    EXPECT_EQ(game_test::TopName(), "Launch");
    TearDown();
  }
}

}  // namespace
