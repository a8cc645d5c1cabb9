// Removal and scoring: real taps, the block-by-block timing (first in the tap's frame, then every
// 0.1 s), rainbow membership, released single blocks, the drill tap, score events and the mask.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/board_fixture.h"

namespace board_test {
namespace {

class BoardRemovalTest : public BoardTest {};

// Five pinks: the bottom four and the one above the first.
const Rows kFivePinks = {".....", "ybgby", "pbygb", "ppppy"};

TEST_F(BoardRemovalTest, FirstBlockInTheTapsFrameThenOneEveryTenthOfASecond) {
  Board(kFivePinks, 100000);
  Tap(0, 0);
  const long long tapFrame = Frame();
  EXPECT_TRUE(MaskUp());
  EXPECT_EQ(map->GetCurrent(0, 0)->state, CellState::dead);
  EXPECT_FALSE(map->GetCurrent(0, 0)->object().activeSelf());
  EXPECT_EQ(map->GetCurrent(1, 0)->state, CellState::locked);

  RunToRest();
  // Slot order 0, 1, 2, 3, 5: six frames of 1/60 s apart.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(journal.FrameOf("PlayBreakFX", k), tapFrame + 6 * k) << k;
  EXPECT_EQ(journal.Only("PlayBreakFX"), Rows(5, "PlayBreakFX pink"));
  EXPECT_EQ(journal.Only("RefreshScore"), Rows{"RefreshScore"});
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 5 520"});
  EXPECT_EQ(journal.FrameOf("Combo"), tapFrame + 24);
  EXPECT_LT(journal.FrameOf("RefreshScore"), 1 + journal.FrameOf("Combo"));
  EXPECT_EQ(GlobalData::Instance()->totalScore, 520);
  EXPECT_EQ(GlobalData::Instance()->curLevelScore, 520);
  EXPECT_TRUE(map->markedId.empty());
  EXPECT_EQ(CountPrefix(Heard(), "glass"), 5);
}

TEST_F(BoardRemovalTest, ScoreEventsInOrderAndCompeleteOncePerBoard) {
  // A blue pair on top keeps the board open throughout.
  Board({".....", "gbgbb", "ppygu", "yybgy"}, 150);
  GlobalData::Instance()->totalScore = 60;
  Tap(0, 1);  // two pinks: 100 points, the total reaches 160 >= 150
  RunToRest();
  Tap(0, 0);  // the two yellows fell to the bottom row: 100 more
  RunToRest();
  std::vector<std::string> order;
  for (const auto& l : journal.lines)
    if (l.rfind("PlayBreakFX", 0) != 0) order.push_back(l.substr(0, l.rfind(" @")));
  EXPECT_EQ(order, (Rows{"RefreshScore", "Combo 2 100", "Compelete", "RefreshScore", "Combo 2 100"}));
  EXPECT_EQ(GlobalData::Instance()->totalScore, 260);
}

TEST_F(BoardRemovalTest, ASingleBlockIsReleasedWithoutScore) {
  Board({".....", "ybgby", "pbygb", "ygpby"});
  Tap(2, 0);
  EXPECT_EQ(map->GetCurrent(2, 0)->state, CellState::empty);
  EXPECT_TRUE(map->GetCurrent(2, 0)->object().activeSelf());
  EXPECT_FALSE(MaskUp());  // nothing moves: released within the tap's frame
  EXPECT_TRUE(map->markedId.empty());
  EXPECT_EQ(journal.lines, Rows{});
  EXPECT_EQ(GlobalData::Instance()->totalScore, 0);
}

TEST_F(BoardRemovalTest, RainbowJoinsTheTappedColourButAloneMarksOnlyRainbows) {
  const Rows board = {".....", "ybgby", "prpyg"};
  Board(board);
  Tap(0, 0);  // P, R and Q
  RunToRest();
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 3 200"});
  EXPECT_EQ(journal.Only("PlayBreakFX"), (Rows{"PlayBreakFX pink", "PlayBreakFX rainbow", "PlayBreakFX pink"}));

  Dispatch(EventName::ClearMap);
  journal.lines.clear();
  Board(board);
  Tap(1, 0);
  RunToRest();
  EXPECT_EQ(journal.Only("Combo"), Rows{});
  EXPECT_EQ(Picture(), board);
}

TEST_F(BoardRemovalTest, DrillBreaksExactlyTheTappedBlockOnce) {
  Board(kFivePinks);
  Dispatch(EventName::Drill);
  EXPECT_TRUE(map->isDrill);
  Tap(1, 0);
  RunToRest();
  EXPECT_FALSE(map->isDrill);
  EXPECT_EQ(journal.Only("DrillDone"), Rows{"DrillDone"});
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 1 40"});
  EXPECT_LT(journal.FrameOf("DrillDone"), journal.FrameOf("Combo") + 1);
  EXPECT_EQ(journal.lines.front().rfind("DrillDone", 0), 0u);  // before anything else
  // The blocks above fell into the gap.
  EXPECT_EQ(Picture(), (Rows{".....", "yxgby", "pbygb", "pbppy"}));
  // The next tap is a normal one again: the two pinks of column 0.
  Tap(0, 0);
  RunToRest();
  EXPECT_EQ(journal.Only("Combo"), (Rows{"Combo 1 40", "Combo 2 100"}));
}

TEST_F(BoardRemovalTest, DrillTakesARainbowOrALoneBlock) {
  Board({".....", "ybgby", "pbrgb"});
  Dispatch(EventName::Drill);
  Tap(2, 0);
  RunToRest();
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 1 40"});
  EXPECT_EQ(Picture()[2][2], 'g');  // the green above fell into the rainbow's place
}

// Leaving the game with the hammer armed must not leave it armed for the next game, whose hint
// the in-game screen has already hidden.
TEST_F(BoardRemovalTest, AnArmedHammerDoesNotOutliveItsBoard) {
  Board(kFivePinks);
  Dispatch(EventName::Drill);
  Dispatch(EventName::ClearMap);
  EXPECT_FALSE(map->isDrill);
  Board(kFivePinks);
  Tap(0, 0);
  RunToRest();
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 5 520"});
  EXPECT_EQ(journal.Only("DrillDone"), Rows{"DrillDone"});  // told when the board went, not used after
}

TEST_F(BoardRemovalTest, TheMaskSwallowsTapsWhileTheBoardIsBusy) {
  Board({".....", "ybgyy", "pbygb", "ppppy"});
  Tap(0, 0);
  Step();
  ASSERT_TRUE(MaskUp());
  Cell* yellow = map->GetCurrent(3, 2);
  TapAt(engine::ScreenCenter(yellow->object()));
  RunToRest();
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 5 520"});
  // At rest taps go through: the two blues that fell into column 1.
  Tap(1, 0);
  RunToRest();
  EXPECT_EQ(journal.Only("Combo"), (Rows{"Combo 5 520", "Combo 2 100"}));
}

TEST_F(BoardRemovalTest, ClosingTheGameDuringTheRemovalEndsIt) {
  Board(kFivePinks);
  Tap(0, 0);
  Step(8);  // two blocks gone
  Dispatch(EventName::ClearMap);
  Step(60);
  EXPECT_EQ(journal.Only("PlayBreakFX").size(), 2u);
  EXPECT_EQ(journal.Only("Combo"), Rows{});
  EXPECT_EQ(GlobalData::Instance()->totalScore, 0);
  EXPECT_FALSE(map->removing());
  EXPECT_FALSE(map->HasBoard());
}

// A board is built inside some frame (a bus event, the next-level sequence); the player's tap
// arrives with the next frame's input, before any new block has had its first frame.
TEST_F(BoardRemovalTest, ATapInTheFirstFrameOfANewBoardCounts) {
  struct Build {
    const char* how;
    std::function<void()> make;
  };
  const Build builds[] = {
      {"laid out",
       [&] {
         map->BuildBoard(5, 3,
                         {CellColor::pink, CellColor::pink, CellColor::blue, CellColor::green, CellColor::yellow});
       }},
      {"generated", [&] { Generate(3); }},
  };
  for (const Build& b : builds) {
    Dispatch(EventName::ClearMap);
    journal.lines.clear();
    b.make();
    ASSERT_TRUE(map->HasBoard()) << b.how;
    ASSERT_FALSE(MaskUp()) << b.how;
    // The first pink with a pink neighbour, so that the tap is a real removal.
    Cell* target = nullptr;
    for (int i = 0; i < map->SlotCount() && !target; ++i)
      if (Cell* c = map->SlotCell(i); c && map->CheckTheSameColor(c, c->color)) target = c;
    ASSERT_NE(target, nullptr) << b.how;
    TapAt(engine::ScreenCenter(target->object()));
    EXPECT_EQ(target->state, CellState::dead) << b.how;
    RunToRest();
    EXPECT_EQ(journal.Only("Combo").size(), 1u) << b.how;
  }
}

TEST_F(BoardRemovalTest, AClickSendsTheBlocksCurrentPlace) {
  Board({".....", "ybgby", "gbygb", "ppbyg"});
  Tap(0, 0);
  RunToRest();
  struct Probe {
    std::vector<std::string> seen;
    void Tap(engine::Object*, ArgPtr a) {
      auto c = std::dynamic_pointer_cast<Assets::Scripts::Event::ArgCell>(a);
      seen.push_back(std::to_string(c->x) + "," + std::to_string(c->y) + " " + std::string(ToString(c->color)));
    }
  } probe;
  EventCenter::Instance()->AddEvent(EventName::WipeOut, EventMethod(&probe, &Probe::Tap));
  Tap(0, 0);  // the green that fell from row 1 to row 0
  EXPECT_EQ(probe.seen, Rows{"0,0 green"});
  EventCenter::Instance()->RemoveEvent(EventName::WipeOut, EventMethod(&probe, &Probe::Tap));
}

TEST_F(BoardRemovalTest, ATapWithNothingThereChangesNothing) {
  Board({".....", "yy...", "pb..."});
  Dispatch(EventName::Drill);
  TapBus(3, 0);
  Step();
  EXPECT_TRUE(map->isDrill);  // the hammer waits for a real block
  EXPECT_EQ(journal.lines, Rows{});
  EXPECT_FALSE(MaskUp());
}

TEST_F(BoardRemovalTest, ASecondTapSentDuringARemovalIsIgnored) {
  Board({".....", "ybgyy", "pbygb", "ppppy"});
  Tap(0, 0);
  Step();
  TapBus(3, 2);  // the yellow pair, sent past the mask
  RunToRest();
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 5 520"});
}

TEST_F(BoardRemovalTest, TapWithoutBoardIsIgnored) {
  TapBus(0, 0);
  Step();
  EXPECT_FALSE(MaskUp());
  EXPECT_EQ(journal.lines, Rows{});
}

}  // namespace
}  // namespace board_test
