// The balancer's table: a headless world with the real board engine and level manager over the
// game's data, on which a player plays whole contests tap by tap, while the compact board follows
// every move and is compared with the engine's board, cell objects and scores after each one.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
#include "game/levels/LevelManager.h"
#include "game/levels/register.h"
#include "tools/balance/Players.h"

namespace balance {

// Greedy takes the largest group; careful plans with a narrow beam, as a player who thinks a few
// moves ahead; strong plans with a wide beam.
enum class PlayerKind { Greedy, Careful, Strong };

inline const char* NameOf(PlayerKind k) {
  switch (k) {
    case PlayerKind::Greedy:
      return "greedy";
    case PlayerKind::Careful:
      return "careful";
    case PlayerKind::Strong:
      return "strong";
  }
  return "?";
}

// One board played: which level, its line, what the board made and the running total after it.
struct BoardResult {
  int32_t level = 0;
  int32_t line = 0;
  int32_t boardScore = 0;  // bonus included
  int32_t total = 0;
  bool passed = false;
  bool cleared = false;
  bool afterRevive = false;
};

struct ContestResult {
  std::vector<BoardResult> boards;
  bool won = false;
  bool capped = false;  // stopped at the level limit while still in
  int moves = 0;        // taps checked against the engine
  std::string failure;  // the first disagreement between the engine and the compact board
};

// The parts of the start scene the board engine and the level manager work with.
inline constexpr const char* kTableScene = R"({"roots": [
  {"name": "Canvases", "children": [{"name": "CanvasNormal",
    "components": [{"type": "Canvas", "sortOrder": 0, "scaleFactor": 1}],
    "children": [{"name": "Map", "rect": {"stretch": true}, "children": [
      {"name": "img_pvpMask", "rect": {"stretch": true}, "children": [
        {"name": "root_pvp", "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [70, 200], "size": [1300, 2340]}}]},
      {"name": "root_pve", "active": false, "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [70, 200], "size": [1300, 2340]}},
      {"name": "img_mask", "active": false, "rect": {"stretch": true}, "components": [{"type": "Image", "color": [0, 0, 0, 0]}]},
      {"name": "txt_level", "components": [{"type": "Text"}]}]}]}]},
  {"name": "Del"},
  {"name": "MapManager", "components": [{"type": "MapManager", "space": 10}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]}
]})";

class EngineTable {
 public:
  // Frames are stepped this long: every pause of the removal and next-level sequences and every
  // block's travel end within one frame, so a move costs as few frames as the sequences allow.
  static constexpr float kFrame = 5.0f;
  static constexpr int kFrameLimit = 2000;

  explicit EngineTable(const std::string& dataDir) {
    static bool registered = false;
    if (!registered) {
      engine::RegisterEngineComponents();
      RegisterBoardComponents();
      RegisterLevelComponents();
      registered = true;
    }
    engine::SetPrefs(engine::Store::InMemory());
    res_ = std::make_unique<engine::Resources>(dataDir);
    world_ = std::make_unique<engine::World>();
    world_->SetResources(res_.get());
    const nlohmann::json scene = nlohmann::json::parse(kTableScene);
    for (const auto& root : scene["roots"]) engine::InstantiateJson(root, nullptr, res_.get(), "balance table");
    map_ = world_->Find("MapManager")->GetComponent<MapManager>();
    levels_ = world_->Find("LevelManager")->GetComponent<LevelManager>();
    auto* bus = Assets::Scripts::Event::EventCenter::Instance();
    bus->AddEvent(Assets::Scripts::Event::EventName::CreateMap,
                  Assets::Scripts::Event::EventMethod(this, &EngineTable::OnCreateMap));
    bus->DispatchEvent(Assets::Scripts::Event::EventName::GetMapComponent);
    for (int i = 0; i < 10; ++i) {
      engine::Object* marker = world_->CreateObject("img_lose" + std::to_string(i));
      marker->SetActive(false);
      markers_.push_back(marker);
    }
  }

  ~EngineTable() {
    Assets::Scripts::Event::EventCenter::Instance()->RemoveEvent(
        Assets::Scripts::Event::EventName::CreateMap,
        Assets::Scripts::Event::EventMethod(this, &EngineTable::OnCreateMap));
  }

  EngineTable(const EngineTable&) = delete;
  EngineTable& operator=(const EngineTable&) = delete;

  bool usable() const { return map_ && levels_ && !levels_->dic_levels.empty(); }
  const LevelTable& table() const { return levels_->dic_levels; }

  // One whole contest from the first level: the running total carries over, the engine's draw
  // thins the opponents after every passed level, the one revive is taken the way the revive
  // screen does it, and a second miss ends the run. `endless` brings the opponents back before
  // every board, so the run goes on until the player misses (how far a player gets).
  ContestResult PlayContest(PlayerKind kind, uint64_t seed, BeamPlayer* beam, bool endless, int maxLevels) {
    ContestResult out;
    SweepParkedCells();
    GlobalData* g = GlobalData::Instance();
    g->curGameMode = GameMode::PVP;
    g->playerId = "0";
    g->dic_player.clear();
    for (int i = 0; i < 10; ++i) {
      Player p;
      p.id = std::to_string(i);
      p.go_lose = markers_[static_cast<size_t>(i)];
      g->dic_player[p.id] = p;
    }
    for (const char* key : {"drill", "rainbow", "rearrange", "revive"}) g->dic_props[key] = false;
    engine::Random::Seed(seed);
    const int startsBefore = boardsStarted_;
    Dispatch(Assets::Scripts::Event::EventName::StartPVPMode);
    if (boardsStarted_ == startsBefore) return Failed(&out, "StartPVPMode started no board");
    bool revived = false;
    while (true) {
      if (endless)
        for (auto& [id, p] : g->dic_player) p.dead = false;
      BoardResult r;
      r.afterRevive = revived && !out.boards.empty() && !out.boards.back().passed;
      if (!PlayBoard(kind, beam, &r, &out)) return out;
      out.boards.push_back(r);
      if (r.passed) {
        int alive = 0;
        for (const auto& [id, p] : g->dic_player) alive += id != g->playerId && !p.dead ? 1 : 0;
        if (alive == 0) {
          if (map_->HasBoard()) return Failed(&out, "the contest is won but the board was not cleared");
          out.won = true;
          return out;
        }
        if (static_cast<int>(out.boards.size()) >= maxLevels) {
          out.capped = true;
          map_->ClearData();
          return out;
        }
        const int before = boardsStarted_;
        for (int f = 0; f < kFrameLimit && boardsStarted_ == before; ++f) world_->Step(kFrame);
        if (boardsStarted_ == before) return Failed(&out, "a passed level led to no next level");
        if (lastLevel_ != r.level + 1)
          return Failed(&out, fmt::format("level {} was followed by level {}", r.level, lastLevel_));
        continue;
      }
      if (map_->HasBoard()) return Failed(&out, "a missed level left its board standing");
      if (revived) return out;
      // The revive screen's yes: the failed board's points are taken back and the level replays.
      revived = true;
      g->dic_props["revive"] = true;
      g->totalScore -= g->curLevelScore;
      g->curLevelScore = 0;
      const int before = boardsStarted_;
      Dispatch(Assets::Scripts::Event::EventName::RestartLevel);
      auto props = std::make_shared<Assets::Scripts::Event::ArgProps>();
      props->revive = true;
      Assets::Scripts::Event::EventCenter::Instance()->DispatchEvent(Assets::Scripts::Event::EventName::InitProps,
                                                                     nullptr, props);
      if (boardsStarted_ == before || lastLevel_ != r.level) return Failed(&out, "the revive did not replay the level");
    }
  }

 private:
  // A missed or won board is parked under "Del" and nothing ever destroys it; the parked blocks'
  // components would otherwise be visited every frame of every later contest.
  void SweepParkedCells() {
    engine::Object* del = world_->Find("Del");
    if (!del || del->children().empty()) return;
    for (const auto& child : del->children()) child->Destroy();
    world_->Step(kFrame);
  }

  void OnCreateMap(engine::Object*, Assets::Scripts::Event::ArgPtr arg) {
    ++boardsStarted_;
    if (auto m = std::dynamic_pointer_cast<Assets::Scripts::Event::ArgMap>(arg)) lastLevel_ = m->level;
  }

  static void Dispatch(Assets::Scripts::Event::EventName e) {
    Assets::Scripts::Event::EventCenter::Instance()->DispatchEvent(e);
  }

  static bool Fail(ContestResult* out, std::string why) {
    if (out->failure.empty()) out->failure = std::move(why);
    return false;
  }
  static ContestResult Failed(ContestResult* out, std::string why) {
    Fail(out, std::move(why));
    return *out;
  }

  // Plays the standing board to its end. False (with out->failure set) on any disagreement.
  bool PlayBoard(PlayerKind kind, BeamPlayer* beam, BoardResult* r, ContestResult* out) {
    GlobalData* g = GlobalData::Instance();
    r->level = map_->curLevel;
    r->line = map_->line;
    SearchBoard board;
    if (std::string why = board.FromModel(map_->model()); !why.empty())
      return Fail(out, fmt::format("level {}: the new board cannot be read: {}", r->level, why));
    if (std::string why = Compare(board); !why.empty())
      return Fail(out, fmt::format("level {}, new board: {}", r->level, why));
    Plan plan;
    if (kind != PlayerKind::Greedy) plan = beam->Solve(board);
    const int32_t totalBefore = g->totalScore;
    int32_t points = 0;
    size_t step = 0;
    GroupScan scan;
    for (int move = 0;; ++move) {
      Scan(board, &scan);
      if (scan.count == 0) break;
      Tap tap{0, 0};
      if (kind == PlayerKind::Greedy) {
        GreedyMove(board, &tap);
      } else {
        if (step == plan.taps.size())
          return Fail(out, fmt::format("level {}: the plan ended with groups left on the board", r->level));
        tap = plan.taps[step++];
      }
      const uint8_t label = scan.label[static_cast<size_t>(tap.x * kMaxRows + tap.y)];
      if (!board.Has(tap.x, tap.y) || label == kNoGroup)
        return Fail(out,
                    fmt::format("level {}: move {} taps {},{} where there is no group", r->level, move, tap.x, tap.y));
      if (map_->MaskActive())
        return Fail(out, fmt::format("level {}: move {}: the input mask is up on a board at rest", r->level, move));
      Cell* cell = map_->GetCurrent(tap.x, tap.y);
      if (!cell)
        return Fail(out, fmt::format("level {}: move {}: no cell object at {},{}", r->level, move, tap.x, tap.y));
      cell->Tapped();
      int frames = 0;
      while (frames < kFrameLimit && !map_->AtRest() && !map_->isSettlement) {
        world_->Step(kFrame);
        ++frames;
      }
      if (frames == kFrameLimit) return Fail(out, fmt::format("level {}: move {} never came to rest", r->level, move));
      points += Points(scan.groups[label].size);
      board = Remove(board, scan, label);
      ++out->moves;
      if (map_->isSettlement) break;
      if (std::string why = Compare(board); !why.empty())
        return Fail(out, fmt::format("level {}: after move {} at {},{}: {}", r->level, move, tap.x, tap.y, why));
      if (g->curLevelScore != points || g->totalScore != totalBefore + points)
        return Fail(out,
                    fmt::format("level {}: after move {}: the engine scores {} (total {}), the balancer {} (total {})",
                                r->level, move, g->curLevelScore, g->totalScore, points, totalBefore + points));
    }
    Scan(board, &scan);
    if (!map_->isSettlement)
      return Fail(out, fmt::format("level {}: no group is left but the engine has not settled the board", r->level));
    if (scan.count != 0)
      return Fail(out, fmt::format("level {}: the engine settled the board with {} groups left", r->level, scan.count));
    r->cleared = board.live == 0;
    if (r->cleared) points += kClearanceBonus;
    r->boardScore = points;
    r->total = totalBefore + points;
    if (g->curLevelScore != points || g->totalScore != r->total)
      return Fail(out, fmt::format("level {}: at the end the engine scores {} (total {}), the balancer {} (total {})",
                                   r->level, g->curLevelScore, g->totalScore, points, r->total));
    r->passed = r->total >= r->line;
    if (kind != PlayerKind::Greedy && points != plan.score)
      return Fail(out, fmt::format("level {}: the plan promised {} and made {}", r->level, plan.score, points));
    return true;
  }

  // "" when the engine's board is the compact board: the model's slots, every cell object's place,
  // colour, state and position, and the blocks shown under the board root.
  std::string Compare(const SearchBoard& b) const {
    const BoardModel& m = map_->model();
    if (!m.exists()) return "the engine has no board";
    int shown = 0;
    for (int i = 0; i < m.size(); ++i) {
      const int x = i % kWidth, y = i / kWidth;
      const bool live = b.Has(x, y);
      if (m.IsLive(i) != live)
        return fmt::format("slot {} ({},{}) is {} in the engine and {} in the balancer", i, x, y,
                           m.IsLive(i) ? "a block" : "empty", live ? "a block" : "empty");
      Cell* c = map_->SlotCell(i);
      if (!live) {
        if (m.HasObject(i) && (!c || c->state != CellState::dead || c->object().activeSelf()))
          return fmt::format("slot {} holds a removed block that is not dead and hidden", i);
        continue;
      }
      if (m.color(i) != b.ColorAt(x, y))
        return fmt::format("slot {} is {} in the engine and {} in the balancer", i, ToString(m.color(i)),
                           ToString(b.ColorAt(x, y)));
      if (!c) return fmt::format("slot {} has no cell object", i);
      if (c->x != x || c->y != y || c->color != m.color(i) || c->state == CellState::dead)
        return fmt::format("the cell object of slot {} says {},{} {} {}", i, c->x, c->y, ToString(c->color),
                           static_cast<int>(c->state));
      if (!c->object().activeSelf()) return fmt::format("the block in slot {} is hidden", i);
      if (!(c->object().rect().anchoredPosition == map_->PlacementOf(c, x, y)))
        return fmt::format("the block in slot {} rests at {} instead of {}", i,
                           c->object().rect().anchoredPosition.ToString(), map_->PlacementOf(c, x, y).ToString());
    }
    if (engine::Object* root = map_->root_map.get()) {
      for (const auto& child : root->children())
        if (child->activeSelf() && !child->destroyRequested()) ++shown;
      if (shown != b.live)
        return fmt::format("{} blocks are shown for {} on the board", shown, static_cast<int>(b.live));
    }
    return {};
  }

  std::unique_ptr<engine::Resources> res_;
  std::unique_ptr<engine::World> world_;
  // The world is this table's own, so its two managers live exactly as long as the table.
  MapManager* map_ = nullptr;
  LevelManager* levels_ = nullptr;
  std::vector<engine::Ref<engine::Object>> markers_;
  int boardsStarted_ = 0;
  int32_t lastLevel_ = -1;
};

}  // namespace balance
