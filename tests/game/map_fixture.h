// Test scaffolding for the in-game screen: the real screen template shown through the real screen
// manager, a recording sound device, and a stand-in for the level logic that answers the mode's
// start the way the game does (CreateMap, re-sent as ShowCurLevelInfo).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/text.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/register.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/Map.h"
#include "game/ui/screens/register_map.h"
#include "platform/recording_audio.h"
#include "tests/game/screen_fixture.h"

namespace map_test {

using Assets::Scripts::Event::ArgMap;
using Assets::Scripts::Event::ArgPtr;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventMethod;
using Assets::Scripts::Event::EventName;

// Answers StartPVPMode / StartDefaultMode like the level logic and the board together, and notes
// every event it listens to, in order.
struct LevelStandIn {
  int level = 0;
  int line = 1000;
  std::vector<std::string> seen;

  void OnPvp(engine::Object*, ArgPtr) { Start("StartPVPMode"); }
  void OnDefault(engine::Object*, ArgPtr) { Start("StartDefaultMode"); }
  void Note(const char* what) { seen.emplace_back(what); }
  void OnGetMapComponent(engine::Object*, ArgPtr) { Note("GetMapComponent"); }
  void OnClearMap(engine::Object*, ArgPtr) { Note("ClearMap"); }
  void OnRainbow(engine::Object*, ArgPtr) { Note("Rainbow"); }
  void OnDrill(engine::Object*, ArgPtr) { Note("Drill"); }
  void OnRearrange(engine::Object*, ArgPtr) { Note("Rearrange"); }

  void Start(const char* mode) {
    Note(mode);
    auto map = std::make_shared<ArgMap>();
    map->level = level;
    map->row = 9;
    map->column = 5;
    map->colorCount = 4;
    map->line = line;
    EventCenter::Instance()->DispatchEvent(EventName::ShowCurLevelInfo, nullptr, map);
    EventCenter::Instance()->DispatchEvent(EventName::CreateMap, nullptr, map);
  }

  void Register() {
    auto* bus = EventCenter::Instance();
    bus->AddEvent(EventName::StartPVPMode, EventMethod(this, &LevelStandIn::OnPvp));
    bus->AddEvent(EventName::StartDefaultMode, EventMethod(this, &LevelStandIn::OnDefault));
    bus->AddEvent(EventName::GetMapComponent, EventMethod(this, &LevelStandIn::OnGetMapComponent));
    bus->AddEvent(EventName::ClearMap, EventMethod(this, &LevelStandIn::OnClearMap));
    bus->AddEvent(EventName::Rainbow, EventMethod(this, &LevelStandIn::OnRainbow));
    bus->AddEvent(EventName::Drill, EventMethod(this, &LevelStandIn::OnDrill));
    bus->AddEvent(EventName::Rearrange, EventMethod(this, &LevelStandIn::OnRearrange));
  }
};

inline const char* kSceneRest = R"([
  {"name": "AudioManager",
   "components": [{"type": "AudioManager", "as_bgm": "as_bgm", "as_sfx": "as_sfx", "as_ui": "as_ui"}],
   "children": [
     {"name": "as_bgm", "components": [{"type": "AudioSource", "loop": true, "source": "bgm"}]},
     {"name": "as_sfx", "components": [{"type": "AudioSource", "source": "sfx"}]},
     {"name": "as_ui", "components": [{"type": "AudioSource", "source": "ui"}]}]},
  {"name": "Del"}
])";

class MapScreenTest : public game_test::GameWorldTest {
 protected:
  static void SetUpTestSuite() {
    GameWorldTest::SetUpTestSuite();
    game::RegisterGameComponents();
    RegisterMapScreen();
  }

  void SetUp() override {
    GameWorldTest::SetUp();
    UseData(FROSTPOP_DATA_DIR);  // the game's own screen table and templates
    device = std::make_unique<platform::RecordingAudio>();
    world->SetAudio(device.get());
    world->SetScreenSize(1440, 2560);
    engine::Random::Seed(20240611);
    Build(game_test::kCanvases);
    for (const auto& node : nlohmann::json::parse(kSceneRest))
      engine::InstantiateJson(node, nullptr, res.get(), "test scene");
    levels.Register();
    GlobalData::Instance()->str_head = "head (3)";
    Step();
  }

  void TearDown() override {
    world.reset();
    device.reset();
    GameWorldTest::TearDown();
  }

  // Shows the in-game screen as the main menu's contest button does, which starts a game.
  Map& ShowMap() {
    ui()->Show("Map", nullptr);
    engine::Object* root = ui()->TryGetUI("Map");
    EXPECT_NE(root, nullptr);
    map = root ? root->GetComponent<Map>() : nullptr;
    EXPECT_NE(map, nullptr);
    return *map;
  }

  // Runs frames until every slot has connected (at most 5 s of game time, in steps of `dt`).
  void FinishMatchmaking(float dt = 0.05f) {
    for (int i = 0; i < 200 && map->connectedUserCount < Map::kSlotCount; ++i) Step(dt);
    ASSERT_EQ(map->connectedUserCount, Map::kSlotCount);
  }

  static Assets::Scripts::UI::Base::UIManager* ui() { return Assets::Scripts::UI::Base::UIManager::Instance(); }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<missing>"; }
  engine::Object* At(const std::string& path) { return map->object().Find(path); }
  void Dispatch(EventName e, ArgPtr arg = nullptr) { EventCenter::Instance()->DispatchEvent(e, nullptr, arg); }

  // Clip names heard since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (const auto& p : device->TakePlayed()) out.push_back(p.clip);
    return out;
  }

  std::unique_ptr<platform::RecordingAudio> device;
  LevelStandIn levels;
  Map* map = nullptr;
};

}  // namespace map_test
