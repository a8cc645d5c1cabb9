// The game's own start scene and screen table: the first frame opens Launch, and every screen of
// the table loads from its template without a complaint.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "engine/back_key.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/template.h"
#include "game/board/CellColor.h"
#include "game/core/EventCenter.h"
#include "game/core/EventName.h"
#include "game/levels/Userdata.h"
#include "game/register.h"
#include "game/ui/base/UIName.h"
#include "game/ui/screens/Pause.h"
#include "tests/game/screen_fixture.h"

using namespace Assets::Scripts::UI::Base;

namespace {

class StartSceneTest : public game_test::GameWorldTest {
 protected:
  static void SetUpTestSuite() {
    GameWorldTest::SetUpTestSuite();
    game::RegisterGameComponents();
  }
  void SetUp() override {
    GameWorldTest::SetUp();
    UseData(FROSTPOP_DATA_DIR);
    world->SetScreenSize(720, 1280);
    engine::Prefs().SetString("playerHead", "head (1)");  // a returning player: Launch stays up
    ASSERT_TRUE(engine::SceneLoader::LoadNow(*world, *res, 0));
    Step();
  }
};

// The start scene with its canvases broken: one error line says what is missing, and nothing else
// complains about the screens that then cannot open.
class BrokenStartSceneTest : public game_test::GameWorldTest {
 protected:
  static void SetUpTestSuite() {
    GameWorldTest::SetUpTestSuite();
    game::RegisterGameComponents();
  }
  // Builds the start scene's roots after `edit` changed them, and runs its first frames.
  std::vector<std::string> Load(const std::function<void(nlohmann::json& roots)>& edit) {
    UseData(FROSTPOP_DATA_DIR);
    world->SetScreenSize(720, 1280);
    engine::Prefs().SetString("playerHead", "head (1)");
    nlohmann::json scene = nlohmann::json::parse(*res->LoadText("Scenes/0"));
    edit(scene["roots"]);
    for (const auto& node : scene["roots"]) engine::InstantiateJson(node, nullptr, res.get(), "Scenes/0");
    Step(0.1f, 5);
    return Errors();
  }
};

TEST_F(BrokenStartSceneTest, ASceneWithoutItsCanvasesSaysSoOnce) {
  auto errors = Load([](nlohmann::json& roots) {
    roots.erase(std::remove_if(roots.begin(), roots.end(), [](const auto& r) { return r["name"] == "Canvases"; }),
                roots.end());
  });
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("Canvases"), std::string::npos) << errors[0];
}

TEST_F(BrokenStartSceneTest, CanvasesWithoutTheirLayersSayWhichOnce) {
  auto errors = Load([](nlohmann::json& roots) {
    for (auto& r : roots)
      if (r["name"] == "Canvases") r["children"].erase(0);
  });
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("CanvasNormal"), std::string::npos) << errors[0];
}

TEST_F(StartSceneTest, FirstFrameOpensLaunchOnTheScaledNormalLayer) {
  EXPECT_TRUE(Errors().empty());
  UIManager* m = UIManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetTop(), "Launch");
  EXPECT_FLOAT_EQ(m->canvas_normal->scaleFactor, 0.5f);
  EXPECT_EQ(m->canvas_top->sortOrder, 100);
  for (const char* name : {"Del", "GameManager", "AudioManager", "SceneManager", "EventSystem", "MapManager",
                           "LevelManager", "Feedback", "StyleManager"})
    EXPECT_NE(world->Find(name), nullptr) << name;
}

TEST_F(StartSceneTest, EveryScreenNameHasATableEntryAndATemplate) {
  UIManager* m = UIManager::Instance();
  for (int i = 0; i < kUINameCount; ++i) {
    std::string name(ToString(static_cast<UIName>(i)));
    if (name == "Friends") continue;  // never shown
    ASSERT_NE(m->GetPath(name), nullptr) << name;
    m->Show(name, nullptr);
    engine::Object* o = m->TryGetUI(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_NE(o->GetComponent<UIBase>(), nullptr) << name;
    EXPECT_EQ(o->parent()->name(), m->GetUIType(name) == UIType::Top ? "CanvasTop" : "CanvasNormal") << name;
    Step(0.1f, 4);
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Every component of the game that listens on the bus, with every screen loaded, leaves the bus
// with its object: nothing is left on either channel and every event can still be sent.
TEST_F(StartSceneTest, EveryBusListenerLeavesTheBusWithItsObject) {
  using namespace Assets::Scripts::Event;
  UIManager* m = UIManager::Instance();
  for (int i = 0; i < kUINameCount; ++i) {
    std::string name(ToString(static_cast<UIName>(i)));
    if (name != "Friends") m->Show(name, nullptr);
    Step(0.1f, 2);
  }
  auto* bus = EventCenter::Instance();
  size_t before = 0;
  for (int e = 0; e < kEventNameCount; ++e)
    before += bus->HandlerCount(static_cast<EventName>(e)) + bus->ReturnHandlerCount(static_cast<EventName>(e));
  EXPECT_GE(before, 30u);  // the board, levels, screens, effects and themes all listen

  for (const auto& root : world->roots()) root->Destroy();
  Step();
  for (int e = 0; e < kEventNameCount; ++e) {
    auto name = static_cast<EventName>(e);
    bus->DispatchEvent(name);
    bus->DispatchReturnEvent(name);
    EXPECT_EQ(bus->HandlerCount(name), 0u) << ToString(name);
    EXPECT_EQ(bus->ReturnHandlerCount(name), 0u) << ToString(name);
    EXPECT_FALSE(bus->HasEntry(name)) << ToString(name);
  }
}

// Every screen says what the back key does there: a button it has, or (where every answer gives
// something up, or nothing can be closed) nothing at all.
TEST_F(StartSceneTest, EveryScreenNamesTheButtonTheBackKeyPresses) {
  UIManager* m = UIManager::Instance();
  const std::set<std::string> keyDoesNothing = {"Launch", "Loading", "Waiting", "Revive"};
  for (int i = 0; i < kUINameCount; ++i) {
    std::string name(ToString(static_cast<UIName>(i)));
    if (name == "Friends") continue;  // never shown
    SCOPED_TRACE(name);
    m->Show(name, nullptr);
    engine::Object* o = m->TryGetUI(name);
    ASSERT_NE(o, nullptr);
    auto* key = o->GetComponent<engine::BackKey>();
    ASSERT_NE(key, nullptr) << "no BackKey on the screen's root";
    EXPECT_EQ(key->button.empty(), keyDoesNothing.count(name) > 0);
    if (!key->button.empty()) {
      engine::Object* b = o->Find(key->button);
      ASSERT_NE(b, nullptr) << key->button;
      EXPECT_NE(b->GetComponent<engine::Button>(), nullptr) << key->button;
    }
    Step(0.1f, 4);
  }
}

// The screens' snow is drawn in the world layer, above the normal layer that dialogs share with
// the screens: it fades out while a dialog is open and comes back once it is gone.
TEST_F(StartSceneTest, ScreenParticlesFadeOutBehindADialog) {
  UIManager* m = UIManager::Instance();
  engine::Object* psRoot = world->Find("Feedback/psRoot");
  ASSERT_NE(psRoot, nullptr);
  auto flakes = [&] {
    platform::DrawList list;
    engine::BuildDrawList(*world, list);
    int n = 0;
    for (const auto& c : list.cmds)
      if (c.kind == platform::DrawCmd::Kind::Sprite && c.sprite.image &&
          c.sprite.image->name.find("snowflake") != std::string::npos)
        ++n;
    return n;
  };
  Step(0.05f, 20);
  ASSERT_GT(flakes(), 0) << "the launch screen has no snow to test with";
  engine::Object* sparkle = psRoot->Find("Common/cooool");
  ASSERT_NE(sparkle, nullptr);
  sparkle->SetActive(true);
  auto sparkleAlpha = [&] {
    auto* g = sparkle->parent()->GetComponent<engine::CanvasGroup>();
    return g ? g->alpha : 1.0f;
  };
  m->Show("Settings", nullptr);
  Step(0.05f, 10);
  EXPECT_EQ(flakes(), 0);
  EXPECT_EQ(sparkleAlpha(), 0.0f);
  m->TryGetUI("Settings")->GetComponent<UIBase>()->Hide();  // closed as its close button does
  Step(0.05f, 20);
  EXPECT_GT(flakes(), 0);
  EXPECT_EQ(sparkleAlpha(), 1.0f);
  // The win screen's own stars are not hidden by the win screen, a dialog itself.
  m->Show("Win", nullptr);
  Step(0.05f, 20);
  engine::Object* stars = psRoot->Find("Win");
  ASSERT_NE(stars, nullptr);
  EXPECT_TRUE(stars->activeInHierarchy());
  auto* group = stars->GetComponent<engine::CanvasGroup>();
  EXPECT_TRUE(!group || group->alpha == 1.0f);
  EXPECT_EQ(flakes(), 0);  // while the launch screen's snow is behind it
}

// The shards of a break live in the world layer too: a dialog opened over the board (the pause,
// while they are frozen in mid-flight) hides them, and they come back with the board.
TEST_F(StartSceneTest, BreakShardsFadeOutBehindADialogOverTheBoard) {
  engine::Prefs().SetString("userdata", Userdata().ToJson());  // played before: no how-to-play screen
  UIManager* m = UIManager::Instance();
  auto shards = [&] {
    platform::DrawList list;
    engine::BuildDrawList(*world, list);
    int n = 0;
    for (const auto& c : list.cmds)
      if (c.kind == platform::DrawCmd::Kind::Sprite && c.sprite.image &&
          c.sprite.image->name.find("shard") != std::string::npos)
        ++n;
    return n;
  };
  m->Show("Map", nullptr);
  Step(0.05f, 10);
  auto info = std::make_shared<Assets::Scripts::Event::ArgBreakInfo>();
  info->color = CellColor::green;
  Assets::Scripts::Event::EventCenter::Instance()->DispatchEvent(Assets::Scripts::Event::EventName::PlayBreakFX,
                                                                 nullptr, info);
  Step(0.05f);
  ASSERT_GT(shards(), 0);
  m->Show("Pause", nullptr);
  Step(0.05f, 6);
  EXPECT_EQ(shards(), 0);
  m->TryGetUI("Pause")->GetComponent<Pause>()->Resume();
  Step(0.01f, 30);
  EXPECT_GT(shards(), 0);
}

// The tap burst's sparkles are drawn where a tap lands, except over a dialog's veil.
TEST_F(StartSceneTest, TheTapBurstSparklesOnlyWhereNoVeilIsUp) {
  UIManager* m = UIManager::Instance();
  auto sparkles = [&] {
    world->QueuePointer({engine::PointerEvent::Type::Down, {100, 100}, 0});
    world->QueuePointer({engine::PointerEvent::Type::Up, {100, 100}, 0});
    Step(0.02f);
    platform::DrawList list;
    engine::BuildDrawList(*world, list);
    int n = 0;
    for (const auto& c : list.cmds)
      if (c.kind == platform::DrawCmd::Kind::Sprite && c.sprite.image &&
          c.sprite.image->name.find("fx/") != std::string::npos &&
          c.sprite.image->name.find("sparkle") != std::string::npos)
        ++n;
    Step(0.5f, 2);  // the burst is over
    return n;
  };
  Step(0.05f, 20);
  ASSERT_GT(sparkles(), 0) << "a tap on the launch screen bursts";
  for (const char* dialog : {"Settings", "Pause", "Revive"}) {
    SCOPED_TRACE(dialog);
    m->Show(dialog, nullptr);
    Step(0.05f, 10);
    EXPECT_EQ(sparkles(), 0);
    if (auto* pause = m->TryGetUI(dialog)->GetComponent<Pause>())
      pause->Resume();
    else
      m->TryGetUI(dialog)->GetComponent<UIBase>()->Hide();
    Step(0.05f, 10);
    EXPECT_GT(sparkles(), 0) << "and again once it is closed";
  }
}

}  // namespace
