// Scene loader and loading coordinator: world-object visibility, the delayed scene switch behind the
// loading screen, and the target screen shown at its end.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "game/ui/load/SceneManager.h"
#include "tests/game/screen_fixture.h"

using namespace Assets::Scripts::UI::Base;
using Assets::Scripts::Event::ArgIntSingle;
using Assets::Scripts::Event::ArgPtr;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventMethod;
using Assets::Scripts::Event::EventName;
using Assets::Scripts::Load::SceneManager;

namespace {

// Keeps the scene index from each completion event in arrival order. An argument of another type,
// or a null one, is recorded as -1, so a wrong payload shows up as a wrong number instead of
// vanishing.
struct CompletionListener {
  std::vector<int> indices;
  void Done(engine::Object*, ArgPtr arg) {
    auto a = std::dynamic_pointer_cast<ArgIntSingle>(arg);
    indices.push_back(a ? a->index : -1);
  }
};

class SceneManagerTest : public game_test::GameWorldTest {
 protected:
  // The base SetUp must run first: it clears the event centre and builds the world that scene 1 is
  // loaded into. Scene 1 is the starting point because Restart does nothing from scene 0. The UI
  // manager is then kept across scene loads, so that the loading screen survives the switch the
  // tests trigger.
  void SetUp() override {
    GameWorldTest::SetUp();
    ASSERT_TRUE(engine::SceneLoader::LoadNow(*world, *res, 1));
    UIManager::Instance()->DontDestroyOnLoad();
    scenes = SceneManager::Instance();
    ASSERT_NE(scenes, nullptr);
    // Registered after the base SetUp, which resets the event centre and would drop an earlier
    // listener.
    EventCenter::Instance()->AddEvent(EventName::SceneLoadingCompleted,
                                      EventMethod(&completion, &CompletionListener::Done));
  }
  SceneManager* scenes = nullptr;
  CompletionListener completion;
};

// SceneManager keeps two tables: sceneObjName holds the names to look for per scene index,
// SceneObject the objects actually found. A listed name need not be found, as the ocean object
// shows. curSceneIndex is 0 here although SetUp loaded scene 1, so it is the manager's own value
// and not the engine's active scene.
TEST_F(SceneManagerTest, CreationFillsTheTableAndFindsTheActiveWorldObjectsOfScene0) {
  EXPECT_EQ(scenes->sceneObjName.at(0), (std::vector<std::string>{"World", "MCS", "StylizedWater2_Ocean"}));
  EXPECT_EQ(scenes->sceneObjName.at(2), scenes->sceneObjName.at(0));
  EXPECT_FALSE(scenes->sceneObjName.contains(1));
  EXPECT_EQ(scenes->curSceneIndex, 0);
  EXPECT_EQ(scenes->SceneObject.at("World").get(), world->Find("Stage/World"));
  EXPECT_TRUE(scenes->SceneObject.contains("MCS"));
  EXPECT_FALSE(scenes->SceneObject.contains("StylizedWater2_Ocean"));
}

TEST_F(SceneManagerTest, ShowSceneSwitchesTheOwnFlagOfListedObjects) {
  engine::Object* w = world->Find("Stage/World");
  scenes->ShowScene(false);
  EXPECT_FALSE(w->activeSelf());
  scenes->ShowScene(true);
  EXPECT_TRUE(w->activeSelf());
  // Under an inactive parent the own flag is set again, which changes nothing visible.
  world->Find("Stage")->SetActive(false);
  scenes->ShowScene(true);
  EXPECT_TRUE(w->activeSelf());
  EXPECT_FALSE(w->activeInHierarchy());
  // In a scene without entry nothing happens.
  world->Find("Stage")->SetActive(true);
  // Index 1 has no entry in sceneObjName, so ShowScene(false) has no names to switch and the
  // object keeps its flag.
  scenes->curSceneIndex = 1;
  scenes->ShowScene(false);
  EXPECT_TRUE(w->activeSelf());
}

TEST_F(SceneManagerTest, RestartInScene0DoesNothing) {
  ASSERT_TRUE(engine::SceneLoader::LoadNow(*world, *res, 0));
  EXPECT_EQ(engine::SceneLoader::ActiveSceneIndex(), 0);
  scenes->Restart();
  // The loading screen was not even created, and no routine is left waiting to load later.
  EXPECT_EQ(UIManager::Instance()->TryGetUI("Loading"), nullptr);
  EXPECT_EQ(scenes->RunningRoutines(), 0);
}

TEST_F(SceneManagerTest, RestartShowsLoadingWaitsOneSecondThenLoadsScene0) {
  scenes->Restart();
  EXPECT_EQ(game_test::TopName(), "Loading");
  EXPECT_FALSE(LoadingManager::Instance()->targetUIName.has_value());
  // Nine steps of 0.1 s make 0.9 s, just short of the one-second wait, so scene 1 must still be
  // active. The four further steps bring the total to 1.3 s, which leaves room for rounding and
  // for the frames the load itself takes.
  Step(0.1f, 9);
  EXPECT_EQ(engine::SceneLoader::ActiveSceneIndex(), 1);
  EXPECT_TRUE(completion.indices.empty());
  Step(0.1f, 4);
  EXPECT_EQ(engine::SceneLoader::ActiveSceneIndex(), 0);
  EXPECT_EQ(completion.indices, std::vector<int>{0});
  EXPECT_EQ(scenes->curSceneIndex, 0);
  EXPECT_EQ(world->Find("Stage"), nullptr);  // the old scene is gone
  engine::Object* newWorld = world->Find("World");
  ASSERT_NE(newWorld, nullptr);
  // The old object stood under Stage and went with its scene, so the table must have been filled
  // again with the new root object.
  EXPECT_EQ(scenes->SceneObject.at("World").get(), newWorld);
  EXPECT_EQ(SceneManager::Instance(), scenes);  // the surviving loader stays the one
  EXPECT_EQ(game_test::TopName(), "Loading");   // no loading screen registered: no target shown
}

TEST_F(SceneManagerTest, RegisteredLoadingScreenGivesWayToTheTarget) {
  scenes->LoadSceneAsync(0, "Main", nullptr, UIName::Loading);
  engine::Object* loading = UIManager::Instance()->TryGetUI("Loading");
  ASSERT_NE(loading, nullptr);
  // Registers the screen by hand. Without this step the loading screen stays on top after the
  // load, as in the restart test.
  LoadingManager::Instance()->GetLoading(loading->GetComponent<UIBase>());
  Step(0.1f, 13);
  EXPECT_EQ(completion.indices, std::vector<int>{0});
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(game_test::TopName(), "Main");
  EXPECT_EQ(LoadingManager::Instance()->targetUIName, "Main");  // kept
}

TEST_F(SceneManagerTest, LoadingEndWithoutTargetOrScreenDoesNothing) {
  // First call: neither target nor screen. Second call: a target, but still no registered screen.
  // Both must return without creating Main.
  LoadingManager::Instance()->LoadingEnd();
  LoadingManager::Instance()->targetUIName = "Main";
  LoadingManager::Instance()->LoadingEnd();
  EXPECT_EQ(UIManager::Instance()->TryGetUI("Main"), nullptr);
}

TEST_F(SceneManagerTest, FailedLoadEndsTheSequenceQuietly) {
  scenes->LoadSceneAsync(7, "Main", nullptr, UIName::Loading);
  Step(0.1f, 13);
  // Empties the log and drops the result; this test makes no demand on what a failed load logs.
  Errors();
  EXPECT_TRUE(completion.indices.empty());
  EXPECT_EQ(scenes->curSceneIndex, 0);
  // The routine has to finish on failure too, not wait for a scene that will not come.
  EXPECT_EQ(scenes->RunningRoutines(), 0);
}

}  // namespace
