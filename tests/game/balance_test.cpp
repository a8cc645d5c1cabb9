// The balancer's compact board against the board engine's model, its players, and short contests
// through the real board engine and level manager with every move checked.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/store.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "tools/balance/EngineTable.h"
#include "tools/balance/Players.h"

namespace {

// The seed is set right before the board is generated, so equal arguments give equal boards. The
// width is fixed at 5, and the slot arithmetic in the tests below relies on that.
BoardModel Dealt(uint64_t seed, int colours, int rows = 9, int level = 1) {
  engine::Random::Seed(seed);
  BoardModel m;
  m.Generate(5, rows, colours, level, nullptr);
  return m;
}

// Taps the model the way MapManager does: group search, blocks marked dead, re-sort.
int TapModel(BoardModel& m, int slot) {
  // The whole group is collected before any block is marked dead, because the search goes by the
  // blocks' colours and state. Resort then lets the model close the gaps, and the group's size is
  // returned for comparison with the scan.
  std::vector<int16_t> group;
  m.CollectGroup(slot, m.color(slot), &group);
  for (int16_t i : group) m.SetState(i, CellState::dead);
  m.Resort(nullptr, nullptr);
  return static_cast<int>(group.size());
}

TEST(BalanceSearchBoard, FollowsTheEngineModelTapForTap) {
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // The seed also picks the board's shape: seed 7 gives 3 + 1 = 4 colours, 9 rows and level 3,
    // while seed 6 gives 3 colours, 8 rows and level 2.
    BoardModel m = Dealt(seed, 3 + static_cast<int>(seed % 3), seed % 2 ? 9 : 8, static_cast<int>(seed % 4));
    balance::SearchBoard b;
    ASSERT_EQ(b.FromModel(m), "") << seed;
    balance::GroupScan scan;
    for (int move = 0;; ++move) {
      balance::Scan(b, &scan);
      // Both sides must agree on the end of the board at every move, including the last one, so
      // this is checked before the loop is left.
      ASSERT_EQ(scan.count == 0, m.AtEnd()) << seed << " move " << move;
      if (scan.count == 0) break;
      // Alternate between the first and the last group so that both ends of the scan are played.
      const int g = move % 2 ? scan.count - 1 : 0;
      const balance::Group grp = scan.groups[static_cast<size_t>(g)];
      // Slots count along the rows from x = 0, so a group at (2, 4) is tapped at slot 2 + 5 * 4 =
      // 22.
      const int slot = grp.x + 5 * grp.y;
      ASSERT_TRUE(m.IsLive(slot));
      ASSERT_EQ(TapModel(m, slot), grp.size) << seed << " move " << move;
      // The scan describes the board before this move, so its group index is valid only for this
      // removal. The next pass scans the new board.
      b = balance::Remove(b, scan, g);
      // A board rebuilt from the model is compared with the one updated move by move, so a
      // difference shows at the move that caused it.
      balance::SearchBoard fromModel;
      ASSERT_EQ(fromModel.FromModel(m), "") << seed << " move " << move;
      ASSERT_TRUE(fromModel.SameAs(b)) << seed << " move " << move;
      ASSERT_EQ(b.live, m.LiveCount());
    }
  }
}

TEST(BalanceSearchBoard, ScoresAsTheGameDoes) {
  // The sizes run from a single block to all 45 blocks of a 5 by 9 board.
  for (int n : {1, 2, 3, 10, 45}) EXPECT_EQ(balance::Points(n), BoardModel::Score(n)) << n;
}

TEST(BalancePlayers, GreedyTakesTheLargestGroupAndTheFirstOfEqualOnes) {
  BoardModel m = Dealt(7, 3);
  balance::SearchBoard b;
  b.FromModel(m);
  balance::GroupScan scan;
  balance::Scan(b, &scan);
  int largest = 0;
  for (int g = 0; g < scan.count; ++g) largest = std::max<int>(largest, scan.groups[static_cast<size_t>(g)].size);
  balance::Tap tap;
  int size = 0;
  ASSERT_TRUE(balance::GreedyMove(b, &tap, &size));
  EXPECT_EQ(size, largest);
  for (int g = 0; g < scan.count; ++g) {
    const balance::Group& grp = scan.groups[static_cast<size_t>(g)];
    // The first group of the largest size in scan order is the expected one: with sizes 2, 5, 5
    // the tap must be on the second group.
    if (grp.size != largest) continue;
    EXPECT_EQ(tap.x, grp.x);
    EXPECT_EQ(tap.y, grp.y);
    break;
  }
}

TEST(BalancePlayers, TheBeamPlansWhatItScoresAndBeatsGreed) {
  balance::BeamPlayer beam(200);
  long long beamTotal = 0, greedyTotal = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    balance::SearchBoard b;
    b.FromModel(Dealt(seed, 5));
    balance::Plan plan = beam.Solve(b);
    EXPECT_EQ(balance::Replay(b, plan), plan.score) << seed;
    beamTotal += plan.score;
    greedyTotal += balance::GreedyScore(b);
  }
  // Only the sums over the twelve boards are compared, so the beam may fall short of twice the
  // greedy score on a single board.
  EXPECT_GT(beamTotal, 2 * greedyTotal);
}

class BalanceContest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::SetEnabled(false);
    engine::Log::TakeRecorded();
    Assets::Scripts::Event::EventCenter::ResetForTests();
    GlobalData::ResetForTests();
  }
  void TearDown() override {
    Assets::Scripts::Event::EventCenter::ResetForTests();
    GlobalData::ResetForTests();
    engine::Log::SetEcho(true);
  }
};

TEST_F(BalanceContest, WholeContestsAgreeWithTheEngineMoveForMove) {
  balance::EngineTable table(FROSTPOP_DATA_DIR);
  ASSERT_TRUE(table.usable());
  balance::BeamPlayer beam(20);
  int boards = 0, revives = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed)
    for (balance::PlayerKind kind : {balance::PlayerKind::Greedy, balance::PlayerKind::Careful}) {
      balance::ContestResult r = table.PlayContest(kind, seed, &beam, false, 6);
      ASSERT_EQ(r.failure, "") << balance::NameOf(kind) << " seed " << seed;
      ASSERT_FALSE(r.boards.empty());
      EXPECT_EQ(r.boards[0].level, 0);
      EXPECT_EQ(r.boards[0].line, table.table().at("0").line);
      int32_t total = 0;
      for (size_t i = 0; i < r.boards.size(); ++i) {
        const balance::BoardResult& b = r.boards[i];
        // The running total carries over; a revive takes the failed board's points back.
        if (!b.afterRevive) {
          EXPECT_EQ(b.total, total + b.boardScore);
        }
        // If a board worth 120 points misses its line at a total of 300, the count goes back to
        // 180 for the next board.
        total = b.passed ? b.total : b.total - b.boardScore;
        EXPECT_EQ(b.passed, b.total >= b.line);
        revives += b.afterRevive ? 1 : 0;
      }
      boards += static_cast<int>(r.boards.size());
      // A run ends in a win, at the cap, or with a miss once its one revive is used up.
      int replays = 0;
      for (const balance::BoardResult& b : r.boards) replays += b.afterRevive ? 1 : 0;
      EXPECT_LE(replays, 1);
      if (!r.won && !r.capped) {
        EXPECT_FALSE(r.boards.back().passed);
        EXPECT_EQ(replays, 1);
      }
    }
  // Eight seeds with two players make 16 contests of at least one board each, so a larger sum
  // proves that some contest went past its first board.
  EXPECT_GT(boards, 16);
  EXPECT_GT(revives, 0);
  // Searching backwards from position 0 can match only at the start of the line, so "error: "
  // later in a message does not count.
  for (const std::string& line : engine::Log::TakeRecorded())
    EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << line;
}

}  // namespace
