// Test scaffolding for the screen framework and audio: a headless world over tests/game/data, fresh
// singletons and store per test, and a journal that screens, trackers and bus listeners write to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/register.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/media/IOManager.h"
#include "game/media/register.h"
#include "game/ui/base/DiagManager.h"
#include "game/ui/base/LoadingManager.h"
#include "game/ui/base/UIBase.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/register.h"

namespace game_test {

// A static inside an inline function is one object for the whole program, so screens, trackers and
// listeners in different test sources append to the same list, in call order. SetUp clears it for
// each test.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// "none" stands for both no manager and no pending screen.
inline std::string PendingName() {
  auto* m = Assets::Scripts::UI::Base::UIManager::Instance();
  engine::Object* p = m ? m->currentUI.get() : nullptr;
  return p ? p->name() : "none";
}

// GetTop may return no value, so an empty screen list reads "none", just like an absent manager.
inline std::string TopName() {
  auto* m = Assets::Scripts::UI::Base::UIManager::Instance();
  auto top = m ? m->GetTop() : std::nullopt;
  return top ? *top : "none";
}

// A screen that writes each hook of the screen base into the journal.
class RecordingScreen : public Assets::Scripts::UI::Base::UIBase {
 public:
  // Calls on this one instance; the journal mixes the calls of all recording screens.
  int getComponentCalls = 0, addEventCalls = 0, refreshCalls = 0;
  // Whatever the callback journals comes after this screen's own Refresh line, because that line
  // is written first.
  std::function<void(RecordingScreen&)> onRefresh;  // runs at the end of Refresh
  void GetComponent() override {
    ++getComponentCalls;
    Journal().push_back("GetComponent:" + object().name());
  }
  void AddEvent() override {
    ++addEventCalls;
    Journal().push_back("AddEvent:" + object().name());
  }
  void Refresh() override {
    ++refreshCalls;
    // The top screen is read during the call, which lets a test check whether the manager had
    // already listed this screen when it refreshed it.
    Journal().push_back("Refresh:" + object().name() + " top=" + TopName());
    if (onRefresh) onRefresh(*this);
  }
  void MultiLan(engine::Object*, Assets::Scripts::Event::ArgPtr) override {
    Journal().push_back("MultiLan:" + object().name());
  }

 protected:
  void OnEnable() override { Journal().push_back("enable:" + object().name()); }
  // Looks the screen's name up in the manager's list to show whether it was disabled before or
  // after being taken off, for example "disable:Main listed". With no manager the result is
  // "unlisted".
  void OnDisable() override {
    bool listed = false;
    if (auto* m = Assets::Scripts::UI::Base::UIManager::Instance())
      for (auto& [pos, n] : m->ui) listed = listed || n == object().name();
    Journal().push_back("disable:" + object().name() + (listed ? " listed" : " unlisted"));
  }
};

// Marks when a world object is switched on or off.
class Tracker : public engine::Component {
 protected:
  void OnEnable() override { Journal().push_back("enable:" + object().name()); }
  void OnDisable() override { Journal().push_back("disable:" + object().name()); }
};

// Writes the particle events into the journal, with the pending screen at that moment.
struct ParticleListener {
  void Show(engine::Object*, Assets::Scripts::Event::ArgPtr arg) { Note("showFX", arg); }
  void Hide(engine::Object*, Assets::Scripts::Event::ArgPtr arg) { Note("hideFX", arg); }
  // Writes lines such as "showFX:star pending=Main". An argument that is null or not an ArgString
  // gives "?" in place of the name.
  void Note(const char* what, const Assets::Scripts::Event::ArgPtr& arg) {
    auto s = std::dynamic_pointer_cast<Assets::Scripts::Event::ArgString>(arg);
    Journal().push_back(std::string(what) + ":" + (s ? s->str : "?") + " pending=" + PendingName());
  }
};

// Built from this header's own path, so the data folder is found beside the source and not beside
// the test binary. The source tree must be present when the tests run.
inline std::string TestDataDir() {
  return (std::filesystem::path(__FILE__).parent_path() / "data").string();
}

class GameWorldTest : public ::testing::Test {
 protected:
  // Scene JSON names its components by type string, so the types must be registered before
  // anything is built. A derived fixture with its own SetUpTestSuite hides this one and has to
  // call it itself.
  static void SetUpTestSuite() {
    engine::RegisterEngineComponents();
    RegisterUiFrameworkComponents();
    RegisterMediaGameComponents();
    auto& r = engine::ComponentRegistry::Instance();
    r.Register<RecordingScreen>("RecordingScreen");
    r.Register<Tracker>("Tracker");
  }

  // The world comes last, so nothing created in it can meet the singletons, stored preferences or
  // journal lines of the previous test. Recorded log lines are taken and dropped for the same
  // reason.
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::SetEnabled(false);
    engine::Log::TakeRecorded();
    ResetSingletons();
    engine::SetPrefs(engine::Store::InMemory());
    Journal().clear();
    UseData(TestDataDir());
  }

  // The world goes before the singletons, because components may still use them while being
  // switched off: RecordingScreen::OnDisable asks for the UI manager.
  void TearDown() override {
    world.reset();
    ResetSingletons();
    engine::Log::SetEnabled(false);
    engine::Log::SetEcho(true);
  }

  // The UI manager is a component living in the world, so its instance pointer is just cleared,
  // while the others have a reset of their own.
  static void ResetSingletons() {
    Assets::Scripts::Event::EventCenter::ResetForTests();
    Assets::Scripts::UI::Base::LoadingManager::ResetForTests();
    Assets::Scripts::UI::Base::DiagManager::ResetForTests();
    GlobalData::ResetForTests();
    Assets::Scripts::UI::Base::UIManager::SetInstance(nullptr);
  }

  // A new world over the data folder `dir` (the previous world goes first).
  void UseData(const std::string& dir) {
    // The world holds a plain pointer to the resources, so it has to be gone before they are
    // replaced. The new resources are likewise created before the world that receives them.
    world.reset();
    res = std::make_unique<engine::Resources>(dir);
    world = std::make_unique<engine::World>();
    world->SetResources(res.get());
  }

  // Builds a root object, without parent, from JSON text. Malformed JSON throws from the parser
  // and fails the test.
  engine::Object* Build(const std::string& json) {
    return engine::InstantiateJson(nlohmann::json::parse(json), nullptr, res.get(), "test scene");
  }

  // dt is the length of each frame, not the total: Step(0.1f, 9) advances 0.9 s in nine updates.
  void Step(float dt = 1.0f / 60, int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(dt);
  }

  // Returns the error lines without their seven-character prefix: "error: no clip" becomes "no
  // clip". Taking the record empties it, lines of other kinds included, so a second call reports
  // just what was logged since.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& line : engine::Log::TakeRecorded())
      if (line.rfind("error: ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }

  // Declared before the world on purpose: members are destroyed in reverse order, so the world
  // goes first here too.
  std::unique_ptr<engine::Resources> res;
  std::unique_ptr<engine::World> world;
};

// The two layers under "Canvases", as the start scene has them.
inline const char* kCanvases = R"({
  "name": "Canvases", "components": [{"type": "UIManager"}],
  "children": [
    {"name": "CanvasNormal", "components": [{"type": "Canvas", "sortOrder": 0, "scaleFactor": 1}]},
    {"name": "CanvasTop", "components": [{"type": "Canvas", "sortOrder": 100, "matchHeight": true}]}
  ]
})";

// The audio component with its three players, as the start scene has it.
inline const char* kAudioObject = R"({
  "name": "AudioManager",
  "components": [{"type": "AudioManager", "as_bgm": "as_bgm", "as_sfx": "as_sfx", "as_ui": "as_ui"}],
  "children": [
    {"name": "as_bgm", "components": [{"type": "AudioSource", "loop": true, "source": "bgm"}]},
    {"name": "as_sfx", "components": [{"type": "AudioSource", "source": "sfx"}]},
    {"name": "as_ui", "components": [{"type": "AudioSource", "source": "ui"}]}
  ]
})";

}  // namespace game_test
