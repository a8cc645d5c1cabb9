// Board engine speed: generating a 5 × 9 board with its cell objects, one tap's group search plus
// re-sort, and whole boards played to their end by a greedy tapper.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/register.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/board/BoardModel.h"
#include "game/board/MapManager.h"
#include "game/board/register.h"
#include "game/core/EventCenter.h"

namespace {

// A world with just what the board needs: a board root, "Del", and the board engine.
struct BoardWorld {
  engine::Resources res{FROSTPOP_DATA_DIR};
  engine::World world;
  engine::Object* root = nullptr;
  engine::Object* del = nullptr;
  MapManager* map = nullptr;

  BoardWorld() {
    static const bool registered = [] {
      engine::RegisterEngineComponents();
      RegisterBoardComponents();
      return true;
    }();
    (void)registered;
    engine::Log::SetEnabled(false);
    world.SetResources(&res);
    root = world.CreateObject("root_pvp");
    del = world.CreateObject("Del");
    map = world.CreateObject("MapManager")->AddComponent<MapManager>();
    map->root_map = root;
    map->del = del;
  }
  // Parks the board as ClearData does, then really frees the objects (outside the measurement).
  void Clear() {
    map->ClearData();
    for (const auto& c : del->children()) c->Destroy();
    world.Step(0);
  }
};

void BM_GenerateBoardWithCells(benchmark::State& state) {
  BoardWorld w;
  w.map->CreateMap(5, 9, 4);  // first use loads the template and the atlas
  w.Clear();
  engine::Random::Seed(1);  // one sequence: every iteration builds a different board
  for (auto _ : state) {
    w.map->CreateMap(5, 9, 4);
    benchmark::DoNotOptimize(w.map->SlotCell(44));
    state.PauseTiming();
    w.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GenerateBoardModelOnly(benchmark::State& state) {
  BoardModel m;
  std::vector<BoardSpawn> spawns;
  engine::Random::Seed(1);
  for (auto _ : state) {
    m.Generate(5, 9, 4, 0, &spawns);
    benchmark::DoNotOptimize(m.slot(44));
  }
  state.SetItemsProcessed(state.iterations());
}

// The slot whose group is largest (ties: lowest slot), or -1 when nothing can be removed.
int BestTap(BoardModel& m, std::vector<int16_t>& group, std::vector<uint8_t>& seen) {
  seen.assign(static_cast<size_t>(m.size()), 0);
  int best = -1, bestSize = 1;
  for (int i = 0; i < m.size(); ++i) {
    if (!m.IsLive(i) || seen[static_cast<size_t>(i)]) continue;
    group.clear();
    int n = m.CollectGroup(i, m.color(i), &group);
    // Blocks of one colour share their group; a rainbow may belong to several.
    for (int16_t s : group)
      if (m.color(s) != CellColor::rainbow) seen[static_cast<size_t>(s)] = 1;
    if (n > bestSize) {
      bestSize = n;
      best = i;
    }
  }
  return best;
}

struct Tap {
  BoardModel board;
  int slot;
};

std::vector<Tap> TapBoards(int count) {
  std::vector<Tap> out;
  std::vector<int16_t> group;
  std::vector<uint8_t> seen;
  for (int k = 0; k < count; ++k) {
    engine::Random::Seed(static_cast<uint64_t>(1000 + k));
    Tap t;
    t.board.Generate(5, 9, 4, 0, nullptr);
    t.slot = BestTap(t.board, group, seen);
    out.push_back(std::move(t));
  }
  return out;
}

// One tap on the model: the group of the tapped block, its blocks marked dead, the re-sort with its
// fall and column-move lists. The board is restored from a copy first (a plain array copy).
void BM_TapGroupSearchAndReSort(benchmark::State& state) {
  const std::vector<Tap> taps = TapBoards(64);
  BoardModel m = taps[0].board;
  std::vector<int16_t> group;
  group.reserve(64);
  std::vector<BoardMotion> falls, moves;
  falls.reserve(64);
  moves.reserve(64);
  size_t k = 0;
  for (auto _ : state) {
    const Tap& t = taps[k++ & 63];
    m = t.board;
    group.clear();
    int n = m.CollectGroup(t.slot, m.color(t.slot), &group);
    for (int16_t s : group) m.SetState(s, CellState::dead);
    m.Resort(&falls, &moves);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(falls.data());
    benchmark::DoNotOptimize(moves.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// The copy that the tap benchmark starts every iteration with, alone.
void BM_TapRestoreOnly(benchmark::State& state) {
  const std::vector<Tap> taps = TapBoards(64);
  BoardModel m = taps[0].board;
  size_t k = 0;
  for (auto _ : state) {
    m = taps[k++ & 63].board;
    benchmark::DoNotOptimize(m.slot(0));
  }
}

// Whole boards: generated, then the largest group tapped until none is left, scored with the bonus.
void BM_GreedyWholeBoard(benchmark::State& state) {
  BoardModel m;
  std::vector<int16_t> group;
  std::vector<uint8_t> seen;
  std::vector<BoardMotion> falls, moves;
  int64_t taps = 0, score = 0;
  engine::Random::Seed(1);
  for (auto _ : state) {
    m.Generate(5, 9, static_cast<int>(state.range(0)), 0, nullptr);
    int32_t points = 0;
    while (true) {
      int best = BestTap(m, group, seen);
      if (best < 0) break;
      group.clear();
      int n = m.CollectGroup(best, m.color(best), &group);
      for (int16_t s : group) m.SetState(s, CellState::dead);
      m.Resort(&falls, &moves);
      points += BoardModel::Score(n);
      ++taps;
    }
    if (m.LiveCount() == 0) points += 3000;
    score += points;
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["taps/board"] =
      benchmark::Counter(static_cast<double>(taps) / static_cast<double>(state.iterations()));
  state.counters["score/board"] =
      benchmark::Counter(static_cast<double>(score) / static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_GenerateBoardWithCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateBoardModelOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapGroupSearchAndReSort)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TapRestoreOnly)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_GreedyWholeBoard)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
