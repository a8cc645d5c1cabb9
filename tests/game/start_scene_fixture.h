// Test scaffolding for the screens of the real start scene: the game's own templates and screen
// table, routed taps, a stand-in in-game screen, and a log of the bus events the screens send.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/button.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/text.h"
#include "game/core/EventRecordJson.h"
#include "game/register.h"
#include "game/ui/screens/register_screens.h"
#include "platform/recording_audio.h"
#include "tests/game/screen_fixture.h"

namespace game_test {

// Writes the events a screen sends into `lines` as "Name {record}", with the total score at the
// moment of the dispatch, so a test sees order, records and what was already changed.
struct BusLog {
  std::vector<std::string> lines;

  template <Assets::Scripts::Event::EventName E>
  void On(engine::Object*, Assets::Scripts::Event::ArgPtr arg) {
    std::string line(ToString(E));
    if (arg) {
      nlohmann::json fields = Assets::Scripts::Event::RecordToJson(arg);
      fields.erase("type");  // the event already says which record it carries
      line += " " + fields.dump();
    }
    lines.push_back(line);
  }
  template <Assets::Scripts::Event::EventName E>
  void Listen() {
    Assets::Scripts::Event::EventCenter::Instance()->AddEvent(
        E, Assets::Scripts::Event::EventMethod(this, &BusLog::On<E>));
  }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class StartSceneScreensTest : public GameWorldTest {
 protected:
  static void SetUpTestSuite() {
    GameWorldTest::SetUpTestSuite();
    game::RegisterGameComponents();
    RegisterFrontAndResultScreens();
  }

  void SetUp() override {
    GameWorldTest::SetUp();
    UseData(FROSTPOP_DATA_DIR);
    device = std::make_unique<platform::RecordingAudio>();
    world->SetAudio(device.get());
    world->SetScreenSize(720, 1280);
    engine::InstallUiSystems(*world);
  }

  void TearDown() override {
    world.reset();
    device.reset();
    GameWorldTest::TearDown();
  }

  // Loads the start scene over whatever the test stored first; its first frame opens Launch.
  // Unless the test chose a theme (or wants a first run), the silent default theme is stored: the
  // night and day themes synthesise their music at start, most of a second in a debug build.
  void Start() {
    if (quietStart && !engine::Prefs().HasKey("style")) engine::Prefs().SetInt("style", 2);
    ASSERT_TRUE(engine::SceneLoader::LoadNow(*world, *res, 0));
    Step();
  }

  // A plain screen registered as "Map", so that showing or dropping the in-game screen is seen
  // without building a board.
  engine::Object* StandInMap() {
    engine::Object* o = world->CreateObject("Map", world->Find("CanvasNormal"));
    o->AddComponent<Assets::Scripts::UI::Base::UIBase>();
    o->SetActive(false);
    ui()->uiObjList["Map"] = o;
    return o;
  }

  Assets::Scripts::UI::Base::UIManager* ui() { return Assets::Scripts::UI::Base::UIManager::Instance(); }
  void Show(const char* name) { ui()->Show(name, nullptr); }
  bool Shown(const char* screen) {
    engine::Object* o = ui()->TryGetUI(screen);
    return o && o->activeSelf();
  }
  std::string Top() { return ui()->GetTop().value_or("none"); }
  engine::Object* At(const char* screen, const char* path) {
    engine::Object* root = ui()->TryGetUI(screen);
    return root ? root->Find(path) : nullptr;
  }
  template <class T>
  T* W(const char* screen, const char* path) {
    engine::Object* o = At(screen, path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  std::string TextOf(const char* screen, const char* path) {
    auto* t = W<engine::Text>(screen, path);
    return t ? t->text() : "<missing>";
  }
  // A finger's press and release at the centre of the object, through the real input routing.
  // The frame that carries it lasts `dt`.
  void Tap(const char* screen, const char* path, float dt = 1.0f / 60) {
    engine::Object* o = At(screen, path);
    ASSERT_NE(o, nullptr) << screen << "/" << path;
    TapAt(engine::ScreenCenter(*o), dt);
  }
  void TapAt(engine::Vec2 px, float dt = 1.0f / 60) {
    world->QueuePointer({engine::PointerEvent::Type::Down, px, 0});
    world->QueuePointer({engine::PointerEvent::Type::Up, px, 0});
    Step(dt);
  }
  // Long enough for every "in" and "out" animation of the screens to end.
  void Settle() { Step(0.05f, 20); }

  std::unique_ptr<platform::RecordingAudio> device;
  bool quietStart = true;
};

}  // namespace game_test
