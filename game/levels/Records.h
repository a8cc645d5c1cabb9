// The player's records over past games: counts, bests, streaks and the last fifty contests, kept in
// the store under keys of their own beside the user record, which stays as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Store;
}

struct ContestEntry {
  std::string date;   // "2026-12-26", the player's local date at the end
  int32_t level = 0;  // the level the contest ended on, counted from 1
  int32_t rank = 0;   // 1 for a win, else the place among the ten
  int32_t total = 0;
  int32_t props = 0;  // props used, of the three the board offers
  bool won = false;
};

struct PlayerRecords {
  static constexpr size_t kHistory = 50;
  int32_t played = 0, won = 0;
  int32_t bestRank = 0;  // 0: no contest yet
  int32_t bestLevel = 0, bestTotal = 0;
  int32_t streak = 0, longestStreak = 0;  // wins in a row: the current run and the longest
  int32_t singleBestTotal = 0;            // the single-player mode's best total
  std::vector<ContestEntry> history;      // oldest first
};

// What a contest's end beat, for the result screens' "新纪录！".
struct RecordsBeaten {
  bool rank = false, level = false, total = false, streak = false;
  bool any() const { return rank || level || total || streak; }
};

// A history that cannot be read is kept aside under a key of its own with one error line, and the
// records go on with an empty one; counts that are not counts read as none.
PlayerRecords LoadRecords(engine::Store& store);
// Adds a finished contest, saves, and says which records it beat. The first contest beats nothing:
// there was no record to beat.
RecordsBeaten AddContest(engine::Store& store, const ContestEntry& entry);
// True when `total` is a new best of the single-player mode (saved then).
bool AddSingleTotal(engine::Store& store, int32_t total);
// Today's local date as the history keeps it.
std::string TodayForRecords();
