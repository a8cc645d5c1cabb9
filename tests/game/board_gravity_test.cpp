// Gravity and column closing on screen: fall speed, closing speed, the order of the two phases, the
// landing sounds, the input mask, and columns that close across two gaps.
#include <gtest/gtest.h>

#include "tests/game/board_fixture.h"

namespace board_test {
namespace {

constexpr float kFallStep = 1600.0f / 60;
constexpr float kCloseStep = 1000.0f / 60;

class BoardGravityTest : public BoardTest {
 protected:
  engine::Vec2 Pos(const engine::Ref<Cell>& c) { return c->object().rect().anchoredPosition; }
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
    EXPECT_TRUE(MaskUp());
    EXPECT_EQ(Pos(green).x, 0);
    EXPECT_NEAR(lastY - Pos(green).y, std::min(kFallStep, lastY), 1e-3) << frames;
    lastY = Pos(green).y;
  }
  EXPECT_EQ(frames, 20);  // 520 units at 26.67 per frame
  EXPECT_TRUE(MaskUp());  // it has arrived, but the arrival is noticed in the next frame
  Step();
  EXPECT_FALSE(MaskUp());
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

// A wave that starts right after a closing ends (a rainbow row as the mask drops) must fall first with
// the mask up: no flag of the closing may survive it.
TEST_F(BoardGravityTest, AWaveRightAfterAClosingStartsWithTheFall) {
  Board({".....", "pybgy", "pgyby", "pybgy"});
  Tap(0, 0);
  int guard = 0;
  while (!map->dic_moveLeft.empty() || map->removing()) {
    Step();
    ASSERT_LT(++guard, 200);
  }
  ASSERT_FALSE(MaskUp());
  EXPECT_FALSE(map->startLeft);
  Dispatch(EventName::Rainbow);
  engine::Ref<Cell> sinking = map->GetCurrent(4, 0);
  ASSERT_TRUE(sinking);
  ASSERT_EQ(sinking->color, CellColor::rainbow);
  ASSERT_TRUE(MaskUp());
  while (Pos(sinking).y > 0) {
    Step();
    EXPECT_TRUE(MaskUp()) << "the mask must stay up until the rainbow block has landed";
  }
  RunToRest();
  EXPECT_EQ(Picture(), (Rows{"rrrrx", "ybgyx", "gybyx", "ybgyr"}));
}

}  // namespace
}  // namespace board_test
