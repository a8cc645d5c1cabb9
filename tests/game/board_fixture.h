// Test scaffolding for the board engine: a headless world over the game's data with the scene of
// tests/game/data/board_scene.json (board roots, input mask, "Del", audio, screen manager), real
// input routing, fresh singletons per test, and a journal of the bus events the board sends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/register.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/board/MapManager.h"
#include "game/board/register.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/media/AudioManager.h"
#include "game/media/register.h"
#include "game/ui/base/DiagManager.h"
#include "game/ui/base/LoadingManager.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/register.h"
#include "platform/recording_audio.h"

namespace board_test {

using Assets::Scripts::Event::ArgPtr;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventMethod;
using Assets::Scripts::Event::EventName;
using Rows = std::vector<std::string>;

// Writes the board's outgoing events with the frame they were sent in.
struct EventJournal {
  std::vector<std::string> lines;
  engine::World* world = nullptr;

  void Note(std::string text) { lines.push_back(text + " @" + std::to_string(world ? world->time().frameCount : -1)); }
  void RefreshScore(engine::Object*, ArgPtr) { Note("RefreshScore"); }
  void Combo(engine::Object*, ArgPtr a) {
    auto c = std::dynamic_pointer_cast<Assets::Scripts::Event::ArgComboInfo>(a);
    Note("Combo " + std::to_string(c ? c->combo : -1) + " " + std::to_string(c ? c->score : -1));
  }
  void Compelete(engine::Object*, ArgPtr) { Note("Compelete"); }
  void DrillDone(engine::Object*, ArgPtr) { Note("DrillDone"); }
  void Perfect(engine::Object*, ArgPtr) { Note("Perfect"); }
  void NextLevel(engine::Object*, ArgPtr) { Note("NextLevel"); }
  void ShowTarget(engine::Object*, ArgPtr a) {
    auto t = std::dynamic_pointer_cast<Assets::Scripts::Event::ArgLevelTarget>(a);
    Note("ShowTarget " + std::string(t && t->show ? "true" : "false") + " " + std::to_string(t ? t->level : -1) + " " +
         std::to_string(t ? t->score : -1));
  }
  void ShowCurLevelInfo(engine::Object*, ArgPtr) { Note("ShowCurLevelInfo"); }
  void PlayBreakFX(engine::Object*, ArgPtr a) {
    auto b = std::dynamic_pointer_cast<Assets::Scripts::Event::ArgBreakInfo>(a);
    Note("PlayBreakFX " + std::string(b ? ToString(b->color) : "?"));
  }
  void InitProps(engine::Object*, ArgPtr a) {
    auto p = std::dynamic_pointer_cast<Assets::Scripts::Event::ArgProps>(a);
    if (!p) return Note("InitProps ?");
    Note(std::string("InitProps ") + (p->drill ? "1" : "0") + (p->rainbow ? "1" : "0") + (p->rearrange ? "1" : "0") +
         (p->revive ? "1" : "0"));
  }

  // Lines starting with `prefix`, without their frame stamps.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(0, l.rfind(" @")));
    return out;
  }
  // Frame in which the n-th line starting with `prefix` was sent; -1 if there is none.
  long long FrameOf(const std::string& prefix, int n = 0) const {
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0 && n-- == 0) return std::stoll(l.substr(l.rfind(" @") + 2));
    return -1;
  }
  void Register(EventCenter* bus) {
    bus->AddEvent(EventName::RefreshScore, EventMethod(this, &EventJournal::RefreshScore));
    bus->AddEvent(EventName::Combo, EventMethod(this, &EventJournal::Combo));
    bus->AddEvent(EventName::Compelete, EventMethod(this, &EventJournal::Compelete));
    bus->AddEvent(EventName::DrillDone, EventMethod(this, &EventJournal::DrillDone));
    bus->AddEvent(EventName::Perfect, EventMethod(this, &EventJournal::Perfect));
    bus->AddEvent(EventName::NextLevel, EventMethod(this, &EventJournal::NextLevel));
    bus->AddEvent(EventName::ShowTarget, EventMethod(this, &EventJournal::ShowTarget));
    bus->AddEvent(EventName::ShowCurLevelInfo, EventMethod(this, &EventJournal::ShowCurLevelInfo));
    bus->AddEvent(EventName::PlayBreakFX, EventMethod(this, &EventJournal::PlayBreakFX));
    bus->AddEvent(EventName::InitProps, EventMethod(this, &EventJournal::InitProps));
  }
};

inline std::optional<CellColor> Letter(char ch) {
  return CellColorFromLetter(ch);
}

inline char LetterOf(CellColor c) {
  return CellColorLetter(c);
}

class BoardTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  static void SetUpTestSuite() {
    engine::RegisterEngineComponents();
    RegisterUiFrameworkComponents();
    RegisterMediaGameComponents();
    RegisterBoardComponents();
  }

  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::SetEnabled(true);
    engine::Log::TakeRecorded();
    ResetSingletons();
    engine::SetPrefs(engine::Store::InMemory());
    engine::Random::Seed(1);
    res = std::make_unique<engine::Resources>(FROSTPOP_DATA_DIR);
    world = std::make_unique<engine::World>();
    world->SetResources(res.get());
    device = std::make_unique<platform::RecordingAudio>();
    world->SetAudio(device.get());
    engine::InstallUiSystems(*world);
    journal.world = world.get();

    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "data" / "board_scene.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& root : scene["roots"]) engine::InstantiateJson(root, nullptr, res.get(), "board scene");
    engine::Object* host = world->Find("MapManager");
    ASSERT_NE(host, nullptr);
    map = host->GetComponent<MapManager>();
    ASSERT_NE(map, nullptr);
    audio = AudioManager::Instance();

    // Stand-ins for the screens the board asks for, so a test sees which one was opened.
    auto* ui = Assets::Scripts::UI::Base::UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    for (const char* name : {"Revive", "Defeat", "Win", "HowToPlay"}) {
      engine::Object* o = world->CreateObject(name, world->Find("CanvasTop"));
      o->SetActive(false);
      ui->uiObjList[name] = o;
    }

    GlobalData* g = GlobalData::Instance();
    g->playerId = "0";
    for (const char* key : {"drill", "rainbow", "rearrange", "revive"}) g->dic_props[key] = false;
    journal.Register(EventCenter::Instance());
    EventCenter::Instance()->DispatchEvent(EventName::GetMapComponent);
  }

  void TearDown() override {
    world.reset();
    device.reset();
    ResetSingletons();
    engine::Log::SetEnabled(false);
    engine::Log::SetEcho(true);
  }

  static void ResetSingletons() {
    EventCenter::ResetForTests();
    Assets::Scripts::UI::Base::LoadingManager::ResetForTests();
    Assets::Scripts::UI::Base::DiagManager::ResetForTests();
    GlobalData::ResetForTests();
    Assets::Scripts::UI::Base::UIManager::SetInstance(nullptr);
  }

  // ---- boards ----

  // Builds a board from a picture, extra top row first (see Letter; '.' no block), and lets one
  // frame pass, so that the board's first frame is behind it.
  void Board(const Rows& rowsTopFirst, int line = 1000000, int level = 0) {
    const int width = static_cast<int>(rowsTopFirst[0].size());
    const int rows = static_cast<int>(rowsTopFirst.size()) - 1;
    std::vector<std::optional<CellColor>> layout(static_cast<size_t>(width * (rows + 1)));
    for (int r = 0; r <= rows; ++r)
      for (int x = 0; x < width; ++x)
        layout[static_cast<size_t>(x + width * (rows - r))] =
            Letter(rowsTopFirst[static_cast<size_t>(r)][static_cast<size_t>(x)]);
    map->line = line;
    map->curLevel = level;
    map->BuildBoard(width, rows, layout);
    Step();
  }

  // A generated board through the bus, as the level manager starts a level.
  void Generate(uint64_t seed, int level = 0, int row = 9, int colours = 3, int line = 1000000, bool isFirst = false) {
    engine::Random::Seed(seed);
    auto arg = std::make_shared<Assets::Scripts::Event::ArgMap>();
    arg->level = level;
    arg->row = row;
    arg->column = 5;
    arg->colorCount = colours;
    arg->line = line;
    arg->isFirst = isFirst;
    EventCenter::Instance()->DispatchEvent(EventName::CreateMap, nullptr, arg);
  }

  // The board as a picture, extra top row first; 'x' a dead block, '.' no block.
  Rows Picture() const {
    Rows out;
    const BoardModel& m = map->model();
    for (int y = m.rows(); y >= 0; --y) {
      std::string line;
      for (int x = 0; x < m.width(); ++x) {
        int i = x + m.width() * y;
        Cell* c = map->SlotCell(i);
        line += !c ? '.' : c->state == CellState::dead ? 'x' : LetterOf(c->color);
      }
      out.push_back(line);
    }
    return out;
  }

  // ---- input and time ----

  // A real tap: press and release at the block's centre on screen, routed like a finger's.
  void Tap(int x, int y) {
    Cell* c = map->GetCurrent(x, y);
    ASSERT_NE(c, nullptr) << "no block at " << x << "," << y;
    TapAt(engine::ScreenCenter(c->object()));
  }
  void TapAt(engine::Vec2 px) {
    world->QueuePointer({engine::PointerEvent::Type::Down, px, 0});
    world->QueuePointer({engine::PointerEvent::Type::Up, px, 0});
    Step();
  }
  // The same tap sent straight over the bus (what a cell's click dispatches).
  void TapBus(int x, int y) {
    auto arg = std::make_shared<Assets::Scripts::Event::ArgCell>();
    arg->x = x;
    arg->y = y;
    EventCenter::Instance()->DispatchEvent(EventName::WipeOut, nullptr, arg);
  }
  void Dispatch(EventName e) { EventCenter::Instance()->DispatchEvent(e); }

  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) world->Step(dt);
  }
  long long Frame() const { return world->time().frameCount; }
  // Steps until the board is at rest with its mask down (or `limit` frames pass); returns the frames.
  int RunToRest(int limit = 2000) {
    int n = 0;
    while (n < limit && !(map->AtRest() && !map->MaskActive() && map->pendingProps().empty())) {
      Step();
      ++n;
    }
    return n;
  }
  bool MaskUp() const { return map->MaskActive(); }

  // Clip names heard since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (const auto& p : device->TakePlayed()) out.push_back(p.clip);
    return out;
  }
  static int CountPrefix(const std::vector<std::string>& v, const std::string& prefix) {
    int n = 0;
    for (const auto& s : v) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  void AddOpponents(int n, int alreadyOut = 0) {
    GlobalData* g = GlobalData::Instance();
    g->dic_player.clear();
    for (int i = 0; i <= n; ++i) {
      Player p;
      p.id = std::to_string(i);
      p.dead = i > 0 && i <= alreadyOut;
      p.go_lose = world->CreateObject("img_lose" + p.id);
      p.go_lose->SetActive(false);
      g->dic_player[p.id] = p;
    }
  }

  std::unique_ptr<engine::Resources> res;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<platform::RecordingAudio> device;
  MapManager* map = nullptr;
  AudioManager* audio = nullptr;
  EventJournal journal;
};

}  // namespace board_test
