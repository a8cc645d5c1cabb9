// Test scaffolding for the level manager: a headless world over a private data folder holding the
// level table under test, a fresh store and singletons per test, the in-game screen's level label,
// and a recorder of every CreateMap record the manager sends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/levels/LevelManager.h"

namespace levels_test {

using Assets::Scripts::Event::ArgMap;
using Assets::Scripts::Event::ArgPtr;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventMethod;
using Assets::Scripts::Event::EventName;

struct MapRecorder {
  std::vector<ArgMap> maps;
  void CreateMap(engine::Object*, ArgPtr arg) {
    auto m = std::dynamic_pointer_cast<ArgMap>(arg);
    ASSERT_NE(m, nullptr);
    maps.push_back(*m);
  }
};

// A table of `n` levels "0" … "n-1": level k has line 1000·(k+1), colours 3 + k % 3, rows 9.
inline std::string TableOf(int n) {
  std::string s = "{";
  for (int k = 0; k < n; ++k)
    s += (k ? "," : "") + std::string("\"") + std::to_string(k) + "\":{\"name\":\"L" + std::to_string(k) +
         "\",\"colorCount\":" + std::to_string(3 + k % 3) +
         ",\"column\":5,\"row\":9,\"line\":" + std::to_string(1000 * (k + 1)) + "}";
  return s + "}";
}

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::SetEnabled(false);
    engine::Log::TakeRecorded();
    ResetSingletons();
    engine::SetPrefs(engine::Store::InMemory());
    static int serial = 0;
    dir = std::filesystem::temp_directory_path() /
          ("frostpop-levels-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(dir / "Data");
    WriteTable(TableOf(10));
  }

  void TearDown() override {
    world.reset();
    ResetSingletons();
    std::filesystem::remove_all(dir);
    engine::Log::SetEcho(true);
  }

  static void ResetSingletons() {
    EventCenter::ResetForTests();
    GlobalData::ResetForTests();
  }

  void WriteTable(const std::string& text) { std::ofstream(dir / "Data" / "Level.json") << text; }

  // The scene: the level manager, and the in-game screen's label at Map/txt_level (unless `label`
  // is false). The manager reads the table when it is created.
  void MakeWorld(bool label = true) {
    world.reset();
    res = std::make_unique<engine::Resources>(dir.string());
    world = std::make_unique<engine::World>();
    world->SetResources(res.get());
    if (label) {
      engine::Object* map = world->CreateObject("Map");
      world->CreateObject("txt_level", map)->AddComponent<engine::Text>();
    }
    manager = world->CreateObject("LevelManager")->AddComponent<LevelManager>();
    EventCenter::Instance()->AddEvent(EventName::CreateMap, EventMethod(&recorder, &MapRecorder::CreateMap));
    Dispatch(EventName::GetMapComponent);
  }

  void Dispatch(EventName e) { EventCenter::Instance()->DispatchEvent(e); }

  std::string Label() const {
    engine::Object* o = world->Find("Map/txt_level");
    return o ? o->GetComponent<engine::Text>()->text() : "<none>";
  }
  std::string Stored(const char* key = "userdata") const { return engine::Prefs().GetString(key, "<absent>"); }

  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& line : engine::Log::TakeRecorded())
      if (line.rfind("error: ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::Resources> res;
  std::unique_ptr<engine::World> world;
  LevelManager* manager = nullptr;
  MapRecorder recorder;
};

}  // namespace levels_test
