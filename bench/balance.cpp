// Speed of the balancer's players, one core: boards per second of the greedy player and seconds
// per board of the careful and strong (beam 1000) players on the compact board, and whole boards
// of a greedy contest played through the real board engine and level manager.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "tools/balance/EngineTable.h"
#include "tools/balance/Players.h"

namespace {

// Boards dealt exactly as the engine deals a level past the first, 5 × rows with `colours` colours.
std::vector<balance::SearchBoard> Boards(int colours, int rows, int count) {
  std::vector<balance::SearchBoard> out;
  for (int i = 0; i < count; ++i) {
    engine::Random::Seed(static_cast<uint64_t>(1000 + i));
    BoardModel m;
    m.Generate(5, rows, colours, 1, nullptr);
    balance::SearchBoard b;
    b.FromModel(m);
    out.push_back(b);
  }
  return out;
}

void BM_GreedyBoard(benchmark::State& state) {
  const auto boards = Boards(static_cast<int>(state.range(0)), 9, 512);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(balance::GreedyScore(boards[i]));
    i = (i + 1) % boards.size();
  }
  state.counters["boards/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BeamBoard(benchmark::State& state) {
  const auto boards = Boards(static_cast<int>(state.range(0)), 9, 64);
  balance::BeamPlayer beam(static_cast<int>(state.range(1)));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(beam.Solve(boards[i]));
    i = (i + 1) % boards.size();
  }
  state.counters["boards/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Every tap goes through the cell objects, the removal sequence, gravity, the settlement and the
// next-level sequence, and is checked against the compact board: the balancer's real cost.
void BM_GreedyContestThroughEngine(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  balance::EngineTable table(FROSTPOP_DATA_DIR);
  balance::BeamPlayer unused(1);
  uint64_t seed = 1;
  long long boards = 0;
  for (auto _ : state) {
    balance::ContestResult r = table.PlayContest(balance::PlayerKind::Greedy, seed++, &unused, false, 60);
    if (!r.failure.empty()) state.SkipWithError(r.failure.c_str());
    boards += static_cast<long long>(r.boards.size());
  }
  state.counters["boards/s"] = benchmark::Counter(static_cast<double>(boards), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GreedyBoard)->ArgName("colours")->DenseRange(3, 5);
BENCHMARK(BM_BeamBoard)->ArgNames({"colours", "beam"})->ArgsProduct({{3, 4, 5}, {3}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BeamBoard)->ArgNames({"colours", "beam"})->ArgsProduct({{3, 4, 5}, {1000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreedyContestThroughEngine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
