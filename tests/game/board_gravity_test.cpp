// Gravity and column closing on screen: fall speed, closing speed, the order of the two phases, the
// landing sounds, the input mask, and columns that close across two gaps.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/board_fixture.h"
#include "tools/mask_delay/BoardWatch.h"

namespace board_test {
namespace {

constexpr float kFallStep = 1600.0f / 60;
constexpr float kCloseStep = 1000.0f / 60;

class BoardGravityTest : public BoardTest {
 protected:
  engine::Vec2 Pos(const engine::Ref<Cell>& c) { return c->object().rect().anchoredPosition; }

  // Frames the input mask stays up after the last block the player can see has moved.
  int MaskDelayAfterLastChange() {
    return mask_delay::FramesMaskOutlastsMovement(
        *map, [this] { Step(); }, 600);
  }
};

TEST_F(BoardGravityTest, ABlockFallsAt1600AndTheMaskDropsWhenItLands) {
  Board({".....", "gybgy", "pbgyb", "pyybg"});
  engine::Ref<Cell> green = map->GetCurrent(0, 2);
  Tap(0, 0);
  Step(6);  // the second pink goes in this frame and the grid is re-sorted at once
  EXPECT_EQ(green->y, 0);
  EXPECT_EQ(Pos(green), (engine::Vec2{0, 520}));
  int frames = 0;
  float lastY = 520;
  while (Pos(green).y > 0) {
    Step();
    ++frames;
    EXPECT_EQ(MaskUp(), Pos(green).y > 0) << "the mask drops in the frame the block lands, " << frames;
    EXPECT_EQ(Pos(green).x, 0);
    EXPECT_NEAR(lastY - Pos(green).y, std::min(kFallStep, lastY), 1e-3) << frames;
    lastY = Pos(green).y;
  }
  EXPECT_EQ(frames, 20);  // 520 units at 26.67 per frame
  EXPECT_TRUE(map->AtRest());
  Step(3);
  EXPECT_EQ(CountPrefix(Heard(), "fall"), 1);
}

TEST_F(BoardGravityTest, AnEmptiedColumnClosesAt1000StartingTheNextFrame) {
  Board({".....", "pybgu", "bygug", "pyubg"});
  engine::Ref<Cell> moved = map->GetCurrent(2, 0);
  Tap(1, 0);
  Step(12);  // the third yellow goes now; the grid is final: column 2 is column 1 already
  EXPECT_EQ(moved->x, 1);
  EXPECT_EQ(Pos(moved), (engine::Vec2{520, 0}));
  EXPECT_TRUE(map->dic_fall.empty());
  EXPECT_EQ(map->dic_moveLeft.size(), 9u);
  Step();
  EXPECT_NEAR(Pos(moved).x, 520 - kCloseStep, 1e-3);
  int frames = 1;
  while (Pos(moved).x > 260) {
    EXPECT_TRUE(MaskUp());
    Step();
    ++frames;
    EXPECT_EQ(Pos(moved).y, 0);
  }
  EXPECT_EQ(frames, 16);
  Step();
  EXPECT_FALSE(MaskUp());
  EXPECT_EQ(Picture(), (Rows{".....", "pbgux", "bgugx", "pubgx"}));
}

TEST_F(BoardGravityTest, ClosingStartsInTheFrameTheLastFallLands) {
  Board({".....", "pgbyu", "pbyug", "ppgbg"});
  engine::Ref<Cell> faller = map->GetCurrent(1, 1);  // falls one row in column 1, then slides to column 0
  Tap(0, 0);
  Step(18);
  ASSERT_EQ(map->dic_fall.size(), 2u);
  ASSERT_FALSE(map->dic_moveLeft.empty());
  while (Pos(faller).y > 0) {
    Step();
    EXPECT_EQ(Pos(faller).x, 260) << "no sideways move while falling";
  }
  EXPECT_EQ(Pos(faller).x, 260);
  Step();  // the landing is noticed and the closing takes its first step in the same frame
  EXPECT_NEAR(Pos(faller).x, 260 - kCloseStep, 1e-3);
  RunToRest();
  EXPECT_EQ(Pos(faller), (engine::Vec2{0, 0}));
}

// Removed blocks are hidden, yet they keep their slots and travel with a closing column. One that
// was swapped up by an earlier fall sits far from its new slot; it must not keep the board busy
// after every block the player can see has stopped.
TEST_F(BoardGravityTest, RemovedBlocksNeverHoldTheMaskAfterAColumnCloses) {
  Board({".....", "pgbyu", "pbyug", "pyybg"});
  Tap(1, 0);  // three yellows in columns 1 and 2: the blocks above fall, the removed ones go up
  RunToRest();
  ASSERT_EQ(Picture(), (Rows{".....", "pxxyu", "pgxug", "pbbbg"}));
  Tap(0, 0);  // the pink column: columns 1 to 4 close up, removed blocks included
  Step(12);
  ASSERT_FALSE(map->dic_moveLeft.empty());
  EXPECT_EQ(MaskDelayAfterLastChange(), 0);
  EXPECT_TRUE(map->AtRest());
  EXPECT_EQ(Picture(), (Rows{".....", "xxyux", "gxugx", "bbbgx"}));
}

TEST_F(BoardGravityTest, TenLandingsPlayThreeSounds) {
  Board({".....", "ybgyy", "gyubg", "ppppp"});
  Tap(0, 0);
  RunToRest();
  Step(10);  // the sound queue plays one per frame
  EXPECT_EQ(CountPrefix(Heard(), "fall"), 3);
  EXPECT_EQ(map->fallSfx, 0);
}

TEST_F(BoardGravityTest, TwoSeparatedEmptyColumnsCloseInOneStraightMove) {
  // One yellow group covers columns 1 and 3 (joined through the extra row); a blue pair keeps the
  // board open afterwards.
  Board({".yyy.", "pygyg", "bypyb", "pygyb"});
  engine::Ref<Cell> far = map->GetCurrent(4, 0);
  Tap(1, 0);
  Step(48);  // the nine yellows take 0.8 s
  ASSERT_EQ(far->x, 2);
  // One entry for it: straight from column 4 to column 2 at 1000 units per second.
  int entries = 0;
  for (const auto& m : map->dic_moveLeft) entries += m.cell == far ? 1 : 0;
  EXPECT_EQ(entries, 1);
  float lastX = Pos(far).x;
  EXPECT_EQ(lastX, 1040);
  while (Pos(far).x > 520) {
    Step();
    EXPECT_EQ(Pos(far).y, 0);
    EXPECT_NEAR(lastX - Pos(far).x, std::min(kCloseStep, lastX - 520), 1e-3);
    lastX = Pos(far).x;
  }
  RunToRest();
  // The extra row travels with its column: the removed yellow above column 2 stays above it.
  EXPECT_EQ(Picture(), (Rows{".x.xx", "pggxx", "bpbxx", "pgbxx"}));
  EXPECT_FALSE(map->isSettlement);
}

TEST_F(BoardGravityTest, MotionEndingDuringSettlementKeepsTheMask) {
  Board({".....", "gybgy", "pbgyb", "pyybg"});
  Tap(0, 0);
  Step(6);
  map->isSettlement = true;  // as if the board had ended with blocks still in flight
  Step(40);
  EXPECT_TRUE(map->dic_fall.empty());
  EXPECT_TRUE(MaskUp());
}

// A prop asked for in the very frame a closing ends (the first frame the board takes taps again):
// a rainbow row must still fall first with the mask up, and a shuffle must keep the mask up from
// its start to the end of its spreading.
TEST_F(BoardGravityTest, AWaveRightAfterAClosingStartsWithTheFall) {
  Board({".....", "pybgy", "pgyby", "pybgy"});
  Tap(0, 0);
  int guard = 0;
  while (!map->dic_moveLeft.empty() || map->removing()) {
    Step();
    ASSERT_LT(++guard, 200);
  }
  ASSERT_FALSE(MaskUp());
  Dispatch(EventName::Rainbow);
  engine::Ref<Cell> sinking = map->GetCurrent(4, 0);
  ASSERT_TRUE(sinking);
  ASSERT_EQ(sinking->color, CellColor::rainbow);
  ASSERT_TRUE(MaskUp());
  while (Pos(sinking).y > 0) {
    Step();
    EXPECT_EQ(MaskUp(), Pos(sinking).y > 0) << "the mask stays up until the rainbow block has landed";
  }
  RunToRest();
  EXPECT_EQ(Picture(), (Rows{"rrrrx", "ybgyx", "gybyx", "ybgyr"}));
}

TEST_F(BoardGravityTest, AShuffleRightAfterAClosingKeepsTheMaskUpToItsEnd) {
  Board({".....", "pybgy", "pgyby", "pybgy", "pgyby", "pybgy"});  // tall enough for a shuffle
  Tap(0, 0);
  int guard = 0;
  while (!map->dic_moveLeft.empty() || map->removing()) {
    Step();
    ASSERT_LT(++guard, 200);
  }
  ASSERT_FALSE(MaskUp());
  Dispatch(EventName::Rearrange);
  ASSERT_TRUE(map->moveToCenter);
  for (guard = 0; !map->AtRest(); ++guard) {
    ASSERT_LT(guard, 600);
    EXPECT_TRUE(MaskUp()) << "frame " << guard << " of the shuffle takes taps";
    Step();
  }
  EXPECT_FALSE(MaskUp());
}

// Many generated boards played to their end by a simple player that taps a random removable group,
// with props on the way (at rest, and one asked for while a move is under way): after every move
// the board takes taps in the very frame the last block the player can see comes to rest.
TEST_F(BoardGravityTest, BotPlayedBoardsTakeTapsTheFrameTheyComeToRest) {
  struct Level {
    int row, colours;
  };
  const Level levels[] = {{9, 3}, {8, 4}, {9, 5}};
  uint32_t pick = 12345;
  auto next = [&pick](int n) {
    pick = pick * 1664525u + 1013904223u;
    return static_cast<int>((pick >> 8) % static_cast<uint32_t>(n));
  };
  for (uint64_t seed = 1; seed <= 36; ++seed) {
    const Level& level = levels[seed % 3];
    Generate(seed, static_cast<int>(seed % 10), level.row, level.colours);
    Step();
    for (int turn = 0; !map->isSettlement && turn < 200; ++turn) {
      if (turn == 3) Dispatch(EventName::Rainbow);
      if (turn == 5) Dispatch(EventName::Drill);
      if (turn == 8) Dispatch(EventName::Rearrange);
      if (!MaskUp()) {
        std::vector<int> choices;
        const BoardModel& m = map->model();
        for (int i = 0; i < m.size(); ++i)
          if (m.IsLive(i) && (map->isDrill || m.HasPartner(i, m.color(i)))) choices.push_back(i);
        // A shuffle may leave no group: then the next tap, on any block, ends the board.
        for (int i = 0; choices.empty() && i < m.size(); ++i)
          if (m.IsLive(i)) choices.push_back(i);
        ASSERT_FALSE(choices.empty()) << "an open board without a block, seed " << seed;
        const XY at = m.Coord(choices[static_cast<size_t>(next(static_cast<int>(choices.size())))]);
        const size_t combos = journal.Only("Combo").size();
        Tap(at.x, at.y);
        // Taken: the removal has begun (its first block went in the tap's frame), or it is over already.
        ASSERT_TRUE(map->removing() || journal.Only("Combo").size() == combos + 1 || map->isSettlement)
            << "a tap on a still board was swallowed, seed " << seed << " at " << at.x << "," << at.y;
        if (map->isSettlement) break;
        if (turn == 10) Dispatch(EventName::Rearrange);  // waits for rest, then shuffles
      }
      const int delay = MaskDelayAfterLastChange();
      if (delay == mask_delay::kSettled) break;
      ASSERT_NE(delay, mask_delay::kStuck) << "the board never came to rest, seed " << seed << ", turn " << turn;
      EXPECT_EQ(delay, 0) << "seed " << seed << ", turn " << turn;
    }
  }
}

}  // namespace
}  // namespace board_test
