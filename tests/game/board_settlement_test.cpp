// End of board and settlement: the three endings, the clearance bonus, the elimination draw, and the
// timing of the next-level sequence.
#include <gtest/gtest.h>

#include "game/core/GameMode.h"
#include "tests/game/board_fixture.h"

namespace board_test {
namespace {

class BoardSettlementTest : public BoardTest {
 protected:
  bool Shown(const char* screen) { return world->Find(screen)->activeSelf(); }
  std::vector<std::string> Queued() {
    std::vector<std::string> out;
    for (const SFX& s : audio->sfx) out.push_back(s.name);
    return out;
  }
};

// Tapping the pink pair leaves a yellow and a blue that cannot be removed.
const Rows kLastPair = {".....", ".....", "ppyb."};

TEST_F(BoardSettlementTest, AMissOffersTheReviveAndClearsTheBoard) {
  Board(kLastPair, 5000);
  std::vector<engine::Ref<Cell>> cells;
  for (int i = 0; i < 4; ++i) cells.emplace_back(map->SlotCell(i));
  Tap(0, 0);
  Step(6);
  EXPECT_TRUE(map->isSettlement);
  EXPECT_FALSE(map->HasBoard());
  EXPECT_TRUE(Shown("Revive"));
  EXPECT_FALSE(Shown("Defeat"));
  EXPECT_TRUE(MaskUp());
  for (auto& c : cells) {
    ASSERT_TRUE(c);
    EXPECT_EQ(c->object().parent(), world->Find("Del"));
    EXPECT_FALSE(c->object().activeSelf());
  }
  // The score refresh after the removal and the one of the settlement.
  EXPECT_EQ(journal.Only("RefreshScore").size(), 2u);
  EXPECT_EQ(GlobalData::Instance()->totalScore, 100);
  Step(120);
  EXPECT_TRUE(MaskUp());  // nothing of this board can be tapped any more
  EXPECT_EQ(journal.Only("NextLevel"), Rows{});
}

TEST_F(BoardSettlementTest, AMissAfterTheReviveShowsDefeat) {
  GlobalData::Instance()->dic_props["revive"] = true;
  Board(kLastPair, 5000);
  Tap(0, 0);
  Step(6);
  EXPECT_TRUE(Shown("Defeat"));
  EXPECT_FALSE(Shown("Revive"));
}

TEST_F(BoardSettlementTest, AWinWithOpponentsLeftTakesTheBoardDownBlockByBlock) {
  AddOpponents(9);
  Board(kLastPair, 100);
  Tap(0, 0);
  Step(6);
  const long long settled = Frame();
  ASSERT_TRUE(map->isSettlement);
  ASSERT_TRUE(map->HasBoard());
  // Live blocks now in slots 0 and 1 (the columns were closed on the grid); dead ones go at once.
  engine::Ref<Cell> first = map->SlotCell(0), second = map->SlotCell(1);
  std::vector<engine::Ref<Cell>> dead = {map->SlotCell(3), map->SlotCell(4)};
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(map->dic_moveLeft.empty());  // blocks in flight stop where they are
  Step();
  for (auto& d : dead) EXPECT_FALSE(d);
  Step(10);
  EXPECT_TRUE(first);
  Step();  // 0.2 s after the start
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  Step(12);
  EXPECT_FALSE(second);
  EXPECT_EQ(journal.FrameOf("NextLevel"), -1);
  while (journal.FrameOf("NextLevel") < 0 && Frame() < settled + 200) Step();
  // Two blocks: 2 × 0.2 s + 0.6 s.
  EXPECT_EQ(journal.FrameOf("NextLevel"), settled + 60);
  EXPECT_EQ(journal.Only("Perfect"), Rows{});
  EXPECT_FALSE(map->HasBoard());
  EXPECT_EQ(GlobalData::Instance()->curLevelScore, 0);
  EXPECT_TRUE(MaskUp());  // the next board's generation drops it
}

TEST_F(BoardSettlementTest, TheClearanceBonusTurnsAMissIntoAWin) {
  AddOpponents(9);
  Board({".....", ".....", "pp..."}, 3000);
  Tap(0, 0);
  Step(6);
  const long long settled = Frame();
  EXPECT_EQ(GlobalData::Instance()->totalScore, 3100);
  EXPECT_EQ(GlobalData::Instance()->curLevelScore, 3100);
  EXPECT_FALSE(Shown("Revive"));
  while (journal.FrameOf("NextLevel") < 0 && Frame() < settled + 200) Step();
  // One pause on slot 0 (its removed block is destroyed only at the end of the frame), then
  // "wow" and Perfect, then 0.6 s.
  EXPECT_EQ(journal.FrameOf("Perfect"), settled + 12);
  EXPECT_EQ(journal.FrameOf("NextLevel"), settled + 48);
  EXPECT_EQ(CountPrefix(Heard(), "wow"), 1);
}

TEST_F(BoardSettlementTest, ATotalEqualToTheLineIsAWin) {
  AddOpponents(9);
  Board(kLastPair, 100);
  Tap(0, 0);
  Step(6);
  EXPECT_FALSE(Shown("Revive"));
  EXPECT_TRUE(map->HasBoard());  // Next runs
}

TEST_F(BoardSettlementTest, AWinWithoutOpponentsShowsWin) {
  AddOpponents(3, /*alreadyOut=*/3);
  Board(kLastPair, 100);
  Tap(0, 0);
  Step(6);
  EXPECT_TRUE(Shown("Win"));
  EXPECT_FALSE(map->HasBoard());
  Step(100);
  EXPECT_EQ(journal.Only("NextLevel"), Rows{});
}

// The single-player mode seats nobody: a passed line is never the end of the game, it always leads
// to the next level, and no kill is heard. A miss ends the board as in the contest.
TEST_F(BoardSettlementTest, AloneAPassedLineAlwaysLeadsToTheNextLevel) {
  GlobalData::Instance()->curGameMode = GameMode::PVE;
  Board(kLastPair, 100);
  Tap(0, 0);
  Step(6);
  EXPECT_FALSE(Shown("Win"));
  EXPECT_FALSE(Shown("Revive"));
  EXPECT_TRUE(map->HasBoard());  // Next takes it down
  for (int i = 0; i < 200 && journal.Only("NextLevel").empty(); ++i) Step();
  EXPECT_EQ(journal.Only("NextLevel").size(), 1u);
  EXPECT_FALSE(Shown("Win"));
  for (const std::string& sound : Queued()) EXPECT_EQ(sound.find("kill"), std::string::npos) << sound;

  Board(kLastPair, 5000);
  Tap(0, 0);
  Step(6);
  EXPECT_TRUE(Shown("Revive"));
  EXPECT_FALSE(map->HasBoard());
}

TEST_F(BoardSettlementTest, TheDrawVisitsOpponentsInSeatingOrderWithTheLevelsOdds) {
  for (int level : {0, 1, 2, 6}) {
    AddOpponents(9, /*alreadyOut=*/2);
    audio->sfx.clear();
    Board({".....", "pygbu"}, 0, level);
    const int p = std::min(10 * level + 10, 30);
    engine::Random::Seed(1234 + level);
    map->Settlement();

    engine::Random::Seed(1234 + level);
    std::vector<std::string> expectedQueue;
    int out = 0, alive = 0;
    for (int i = 3; i <= 9; ++i) {
      bool drop = engine::Random::Range(0, 100) < p;
      const Player& pl = GlobalData::Instance()->dic_player[std::to_string(i)];
      EXPECT_EQ(pl.dead, drop) << "seat " << i << " level " << level;
      EXPECT_EQ(pl.go_lose->activeSelf(), drop);
      if (drop) {
        ++out;
        expectedQueue.push_back("kill");
      } else {
        ++alive;
      }
    }
    EXPECT_FALSE(GlobalData::Instance()->dic_player["0"].dead);
    const char* sum[] = {"kill", "2kill", "3kill", "nkill"};
    if (out > 0) expectedQueue.push_back(sum[std::min(out - 1, 3)]);
    EXPECT_EQ(Queued(), expectedQueue) << "level " << level;
    EXPECT_EQ(map->HasBoard(), alive > 0);
    Dispatch(EventName::ClearMap);
  }
}

TEST_F(BoardSettlementTest, RandomOutDropsWithTenTwentyThenThirtyPercent) {
  for (int level : {0, 1, 2, 3, 9}) {
    const int p = std::min(10 * level + 10, 30);
    engine::Random::Seed(99);
    std::vector<int> got;
    int drops = 0;
    for (int k = 0; k < 2000; ++k) {
      got.push_back(map->RandomOut(level));
      drops += got.back() == 0 ? 1 : 0;
    }
    engine::Random::Seed(99);
    for (int k = 0; k < 2000; ++k) ASSERT_EQ(got[static_cast<size_t>(k)], engine::Random::Range(0, 100) < p ? 0 : 1);
    EXPECT_NEAR(drops / 2000.0, p / 100.0, 0.04) << level;
  }
}

TEST_F(BoardSettlementTest, LeavingTheGameDuringTheNextLevelSequenceStopsIt) {
  AddOpponents(9);
  Board(kLastPair, 100);
  Tap(0, 0);
  Step(6 + 15);
  Dispatch(EventName::ClearMap);
  Step(200);
  EXPECT_EQ(journal.Only("NextLevel"), Rows{});
  EXPECT_EQ(journal.Only("Perfect"), Rows{});
}

TEST_F(BoardSettlementTest, RainbowNextToALiveBlockKeepsTheBoardOpen) {
  Board({".....", ".....", "pprbg"}, 100);
  Tap(0, 0);  // P, P and the rainbow; blue and green stay, apart
  Step(12);
  EXPECT_TRUE(map->isSettlement);

  Dispatch(EventName::ClearMap);
  Board({".....", "....r", "ppybg"}, 100);
  Tap(0, 0);
  Step(6);
  EXPECT_FALSE(map->isSettlement);  // the rainbow above the green still pairs with it
}

}  // namespace
}  // namespace board_test
