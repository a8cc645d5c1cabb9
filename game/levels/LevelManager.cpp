// Level progression: mode starts, the table and its extension past the end, the user record with
// its first-run and damaged-record cases, next level, restart and the level label.
#include "game/levels/LevelManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GameMode.h"
#include "game/core/GameSettings.h"
#include "game/core/GlobalData.h"
#include "game/core/Limits.h"

using namespace Assets::Scripts::Event;

namespace {
// What the store hands back when there is no record; a stored "del" means the same.
constexpr const char* kNoRecord = "del";
}  // namespace

// ---------------------------------------------------------------- life cycle

void LevelManager::Awake() {
  auto* bus = EventCenter::Instance();
  bus->AddEvent(EventName::StartDefaultMode, EventMethod(this, &LevelManager::StartDefaultMode));
  bus->AddEvent(EventName::StartPVPMode, EventMethod(this, &LevelManager::StartPVPMode));
  bus->AddEvent(EventName::NextLevel, EventMethod(this, &LevelManager::NextLevel));
  bus->AddEvent(EventName::RestartLevel, EventMethod(this, &LevelManager::RestartLevel));
  bus->AddEvent(EventName::GetMapComponent, EventMethod(this, &LevelManager::GetComponent));
  // Read once at start-up as well, so a broken table is reported when the game starts rather than
  // only when the first game is asked for; every mode start reads it again.
  LoadLevelConfiguration();
}

// ---------------------------------------------------------------- bus handlers

void LevelManager::StartDefaultMode(engine::Object*, ArgPtr) {
  LoadLevelConfiguration();
  LoadUserdataDefaultMode();
  StartLevel(GlobalData::Instance()->curLevel);
}

void LevelManager::StartPVPMode(engine::Object*, ArgPtr) {
  LoadLevelConfiguration();
  LoadUserdataPVPMode();
  StartLevel(GlobalData::Instance()->curLevel);
}

void LevelManager::NextLevel(engine::Object*, ArgPtr) {
  GlobalData* g = GlobalData::Instance();
  // Both modes go on past the table's end with a line 11000 higher each level. Going back to level 0
  // instead would set its small line against the total carried over, so every later board would be
  // passed by the first tap.
  if (g->curGameMode == GameMode::PVE) {
    // Only the single-player mode keeps its progress, with the real level number; at the largest
    // level a record may hold it stays there, so that the game and its record never disagree.
    g->curLevel = std::min(g->curLevel + 1, limits::kMaxLevel);
    SaveUserdata();
  } else if (g->curLevel < std::numeric_limits<int32_t>::max()) {
    ++g->curLevel;
  }
  StartLevel(g->curLevel);
}

void LevelManager::RestartLevel(engine::Object*, ArgPtr) {
  StartLevel(GlobalData::Instance()->curLevel);
}

void LevelManager::GetComponent(engine::Object*, ArgPtr) {
  if (txt_level) return;
  if (engine::Object* o = world().Find("Map/txt_level")) txt_level = o->GetComponent<engine::Text>();
}

// ---------------------------------------------------------------- the level table

bool LevelManager::LoadLevelConfiguration() {
  dic_levels.clear();
  engine::Resources* res = world().resources();
  const std::string_view path = GameSettings::str_levelConfiguraion;
  const std::string file = res ? fmt::format("{}/{}.json", res->dataDir(), path) : std::string(path);
  std::optional<std::string> text = res ? res->LoadText(path) : std::nullopt;
  if (!text) {
    engine::Log::Error(fmt::format("{}: the level table is missing; no board can start", file));
    return false;
  }
  std::string error;
  std::optional<LevelTable> table = ParseLevelTable(*text, file, &error);
  if (!table) {
    engine::Log::Error(fmt::format("{} (the level table cannot be used; no board can start)", error));
    return false;
  }
  dic_levels = std::move(*table);
  return true;
}

const Level& LevelManager::BoardOf(const LevelTable& table, int32_t level) {
  if (auto it = table.find(std::to_string(level)); it != table.end()) return it->second;
  return table.at(std::to_string(table.size() - 1));
}

int32_t LevelManager::LineOf(const LevelTable& table, int32_t level) {
  if (auto it = table.find(std::to_string(level)); it != table.end()) return it->second.line;
  const auto last = static_cast<int64_t>(table.size()) - 1;
  const int64_t line = static_cast<int64_t>(table.at(std::to_string(last)).line) +
                       (static_cast<int64_t>(level) - last) * kLineStepPastTable;
  return static_cast<int32_t>(std::clamp<int64_t>(line, 0, std::numeric_limits<int32_t>::max()));
}

void LevelManager::StartLevel(int32_t curLevel) {
  if (dic_levels.empty()) {
    engine::Log::Error(
        fmt::format("level {} cannot start: there is no usable level table (see the error above)", curLevel));
    return;
  }
  const Level& level = BoardOf(dic_levels, curLevel);
  auto map = std::make_shared<ArgMap>();
  map->level = curLevel;
  map->column = level.column;
  map->row = level.row;
  map->colorCount = level.colorCount;
  map->line = LineOf(dic_levels, curLevel);
  map->isFirst = isFirst;
  EventCenter::Instance()->DispatchEvent(EventName::CreateMap, nullptr, map);
  if (engine::Text* label = txt_level.get()) label->SetText(fmt::format("第{0}关", static_cast<int64_t>(curLevel) + 1));
  isFirst = false;
}

// ---------------------------------------------------------------- the user record

Userdata LevelManager::LoadUserdata() {
  engine::Store& store = engine::Prefs();
  std::string raw = store.GetString(str_key, kNoRecord);
  if (raw == kNoRecord && store.HasKey(str_key) && store.GetString(str_key, "") != kNoRecord) {
    // A number stored over the record: not a record, and not "no record" either, so it is kept
    // aside like any other damage (a key of the other type reads as its default).
    const float asFloat = store.GetFloat(str_key, 0);
    raw = asFloat != 0 ? fmt::format("{}", asFloat) : fmt::format("{}", store.GetInt(str_key, 0));
  }
  if (raw != kNoRecord) {
    std::string error;
    if (std::optional<Userdata> record = Userdata::FromJson(raw, fmt::format("store key \"{}\"", str_key), &error)) {
      isFirst = false;
      return *record;
    }
    const std::string aside = SetAside(raw);
    engine::Log::Error(fmt::format("{}; the record was kept under \"{}\" and a new one replaces it", error, aside));
    // The player has played before, so this is no first run: no how-to-play screen.
    isFirst = false;
    Userdata fresh;
    store.SetString(str_key, fresh.ToJson());
    return fresh;
  }
  isFirst = true;
  Userdata fresh;
  store.SetString(str_key, fresh.ToJson());
  return fresh;
}

std::string LevelManager::SetAside(const std::string& raw) {
  engine::Store& store = engine::Prefs();
  std::string key = kDamagedKey;
  // An earlier damaged copy is never overwritten: each one gets a key of its own.
  for (int n = 2; store.HasKey(key); ++n) key = fmt::format("{}.{}", kDamagedKey, n);
  store.SetString(key, raw);
  return key;
}

void LevelManager::LoadUserdataDefaultMode() {
  Userdata u = LoadUserdata();
  GlobalData* g = GlobalData::Instance();
  g->id = u.id;
  g->username = u.username;
  g->curLevel = u.curLevel;
  g->totalScore = u.curScroe;
  g->curLevelScore = 0;
}

void LevelManager::LoadUserdataPVPMode() {
  Userdata u = LoadUserdata();
  GlobalData* g = GlobalData::Instance();
  g->id = u.id;
  g->username = u.username;
  g->curLevel = 0;
  g->totalScore = 0;
  g->curLevelScore = 0;
}

Userdata LevelManager::SaveUserdata() {
  GlobalData* g = GlobalData::Instance();
  Userdata u;
  u.id = g->id;
  u.username = g->username;
  // Never a record that the next start would take for a damaged one.
  u.curScroe = std::clamp(g->totalScore, 0, limits::kMaxTotalScore);
  u.curLevel = std::clamp(g->curLevel, 0, limits::kMaxLevel);
  engine::Prefs().SetString(str_key, u.ToJson());
  return u;
}
