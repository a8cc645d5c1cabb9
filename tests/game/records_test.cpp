// Records over past contests: counts, bests and streaks, the history's fifty, a damaged history
// kept aside, and what the result screens call a new record.
#include "game/levels/Records.h"

#include <gtest/gtest.h>

#include "engine/store.h"

namespace {

ContestEntry Contest(int level, int rank, int total, bool won = false) {
  return ContestEntry{"2026-12-26", level, rank, total, 1, won};
}

TEST(RecordsTest, ContestsCountBestsAndStreaks) {
  auto store = engine::Store::InMemory();
  EXPECT_FALSE(AddContest(*store, Contest(3, 6, 9000)).any());  // nothing to beat yet
  RecordsBeaten b = AddContest(*store, Contest(2, 8, 5000));
  EXPECT_FALSE(b.any());
  b = AddContest(*store, Contest(9, 1, 80000, true));
  EXPECT_TRUE(b.rank && b.level && b.total);
  EXPECT_FALSE(b.streak);  // the first win is a streak of one: no longer run was beaten
  AddContest(*store, Contest(9, 1, 70000, true));
  AddContest(*store, Contest(4, 5, 10000));
  b = AddContest(*store, Contest(9, 1, 60000, true));
  EXPECT_FALSE(b.any());

  PlayerRecords r = LoadRecords(*store);
  EXPECT_EQ(r.played, 6);
  EXPECT_EQ(r.won, 3);
  EXPECT_EQ(r.bestRank, 1);
  EXPECT_EQ(r.bestLevel, 9);
  EXPECT_EQ(r.bestTotal, 80000);
  EXPECT_EQ(r.streak, 1);
  EXPECT_EQ(r.longestStreak, 2);
  ASSERT_EQ(r.history.size(), 6u);
  EXPECT_EQ(r.history.front().level, 3);
  EXPECT_TRUE(r.history.back().won);
}

TEST(RecordsTest, HistoryKeepsTheLastFifty) {
  auto store = engine::Store::InMemory();
  for (int i = 1; i <= 53; ++i) AddContest(*store, Contest(i, 5, i * 100));
  PlayerRecords r = LoadRecords(*store);
  ASSERT_EQ(r.history.size(), PlayerRecords::kHistory);
  EXPECT_EQ(r.history.front().level, 4);
  EXPECT_EQ(r.history.back().level, 53);
  EXPECT_EQ(r.played, 53);
}

TEST(RecordsTest, DamagedHistoryIsKeptAsideNotLost) {
  const char* damaged[] = {
      "[{\"date\":\"2026-12-26\",\"level\":3",                                                      // cut off
      "{\"level\":3}",                                                                              // not a list
      "[{\"date\":\"2026-12-26\",\"level\":3,\"rank\":11,\"total\":5,\"props\":0,\"won\":false}]",  // rank 11 of 10
      "[{\"date\":\"2026-12-26\",\"level\":-1,\"rank\":2,\"total\":5,\"props\":0,\"won\":false}]",
  };
  for (const char* text : damaged) {
    auto store = engine::Store::InMemory();
    store->SetString("recordHistory", text);
    store->SetString("recordHistory.damaged", "an earlier one");
    PlayerRecords r = LoadRecords(*store);
    EXPECT_TRUE(r.history.empty()) << text;
    EXPECT_EQ(store->GetString("recordHistory.damaged"), "an earlier one") << text;
    EXPECT_EQ(store->GetString("recordHistory.damaged.2"), text);
    // The records go on: the next contest starts a new history.
    AddContest(*store, Contest(2, 7, 100));
    EXPECT_EQ(LoadRecords(*store).history.size(), 1u) << text;
  }
  auto store = engine::Store::InMemory();
  store->SetInt("recordHistory", 7);
  EXPECT_TRUE(LoadRecords(*store).history.empty());
  EXPECT_EQ(store->GetString("recordHistory.damaged"), "7");
}

TEST(RecordsTest, CountsThatAreNotCountsReadAsNone) {
  auto store = engine::Store::InMemory();
  store->SetInt("recordPlayed", -4);
  store->SetInt("recordBestRank", 40);
  store->SetString("recordBestTotal", "lots");
  store->SetInt("recordWon", 9);  // more wins than contests
  PlayerRecords r = LoadRecords(*store);
  EXPECT_EQ(r.played, 0);
  EXPECT_EQ(r.bestRank, 0);
  EXPECT_EQ(r.bestTotal, 0);
  EXPECT_EQ(r.won, 0);
}

TEST(RecordsTest, SinglePlayerBestTotal) {
  auto store = engine::Store::InMemory();
  EXPECT_FALSE(AddSingleTotal(*store, 5000));  // the first total sets the record without beating one
  EXPECT_FALSE(AddSingleTotal(*store, 4000));
  EXPECT_TRUE(AddSingleTotal(*store, 6000));
  EXPECT_EQ(LoadRecords(*store).singleBestTotal, 6000);
}

}  // namespace
