/*
 * Keeps the player's long-term records in the store as separate integer keys plus one JSON text.
 * AddContest reads the whole set through LoadRecords, updates it in memory and writes back what a
 * contest can change, while AddSingleTotal works on its single key directly. Counts are read
 * leniently and fall back to 0 when out of range; the history is read strictly and is either
 * accepted whole or moved aside whole. Moving it aside deletes the live key, so a damaged text is
 * dealt with once rather than at every load.
 */
#include "game/levels/Records.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/store.h"
#include "game/core/Limits.h"
#include "game/levels/JsonFields.h"

namespace {

constexpr const char* kPlayed = "recordPlayed";
constexpr const char* kWon = "recordWon";
constexpr const char* kBestRank = "recordBestRank";
constexpr const char* kBestLevel = "recordBestLevel";
constexpr const char* kBestTotal = "recordBestTotal";
constexpr const char* kStreak = "recordStreak";
constexpr const char* kLongestStreak = "recordLongestStreak";
constexpr const char* kSingleBestTotal = "recordSingleBestTotal";
constexpr const char* kHistory = "recordHistory";
constexpr const char* kHistoryDamaged = "recordHistory.damaged";
constexpr int32_t kPlayers = 10;

// Zero stands for a missing key and for a value outside 0 to `max` alike. A bad number is dropped,
// not clamped: with a `max` of 10, a stored 12 reads as 0.
int32_t Count(const engine::Store& store, const char* key, int32_t max) {
  const int32_t v = store.GetInt(key, 0);
  return v < 0 || v > max ? 0 : v;
}

std::string HistoryJson(const std::vector<ContestEntry>& history) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ContestEntry& e : history) {
    nlohmann::ordered_json j;
    j["date"] = e.date;
    j["level"] = e.level;
    j["rank"] = e.rank;
    j["total"] = e.total;
    j["props"] = e.props;
    j["won"] = e.won;
    list.push_back(std::move(j));
  }
  return list.dump();
}

// Strict: every entry whole, every number within what a contest can give.
bool ReadHistory(std::string_view text, std::vector<ContestEntry>* out, std::string* error) {
  auto j = engine::ParseOrderedJson(text, fmt::format("store key \"{}\"", kHistory), error);
  if (!j) return false;
  if (!j->is_array()) return *error = fmt::format("store key \"{}\": the history is a JSON array", kHistory), false;
  for (size_t i = 0; i < j->size(); ++i) {
    const auto& item = (*j)[i];
    ContestEntry e;
    auto number = [&](const char* key, int32_t* v, int32_t lo, int32_t hi) {
      auto it = item.find(key);
      return it != item.end() && ReadInt32(*it, v) && *v >= lo && *v <= hi;
    };
    auto date = item.is_object() ? item.find("date") : item.end();
    auto won = item.is_object() ? item.find("won") : item.end();
    if (!item.is_object() || date == item.end() || !date->is_string() || date->get<std::string>().size() > 16 ||
        won == item.end() || !won->is_boolean() || !number("level", &e.level, 1, limits::kMaxLevel + 1) ||
        !number("rank", &e.rank, 1, kPlayers) || !number("total", &e.total, 0, limits::kMaxTotalScore) ||
        !number("props", &e.props, 0, 3)) {
      *error = fmt::format("store key \"{}\": entry {} is not a contest", kHistory, i + 1);
      return false;
    }
    e.date = date->get<std::string>();
    e.won = won->get<bool>();
    out->push_back(std::move(e));
  }
  // The unqualified kHistory is the store key; PlayerRecords::kHistory is the limit of 50. Entries
  // run oldest first, so the cut is at the front: 53 stored entries lose their first 3.
  if (out->size() > PlayerRecords::kHistory) out->erase(out->begin(), out->end() - PlayerRecords::kHistory);
  return true;
}

void SetHistoryAside(engine::Store& store, const std::string& raw, const std::string& error) {
  std::string key = kHistoryDamaged;
  // Looks for the first free key, so an earlier damaged copy is not overwritten. The copy is
  // written before the live key is deleted.
  for (int n = 2; store.HasKey(key); ++n) key = fmt::format("{}.{}", kHistoryDamaged, n);
  store.SetString(key, raw);
  store.DeleteKey(kHistory);
  engine::Log::Error(fmt::format("{}; the history was kept under \"{}\" and a new one begins", error, key));
}

}  // namespace

PlayerRecords LoadRecords(engine::Store& store) {
  PlayerRecords r;
  r.played = Count(store, kPlayed, limits::kMaxLevel * 1000);
  // The order matters, as each count bounds the next: wins by games, streaks by wins. With 5 wins,
  // a stored streak of 7 reads as 0, and the longest streak is raised to at least the current one.
  r.won = std::min(Count(store, kWon, limits::kMaxLevel * 1000), r.played);
  r.bestRank = Count(store, kBestRank, kPlayers);
  r.bestLevel = Count(store, kBestLevel, limits::kMaxLevel + 1);
  r.bestTotal = Count(store, kBestTotal, limits::kMaxTotalScore);
  r.streak = Count(store, kStreak, r.won);
  r.longestStreak = std::max(Count(store, kLongestStreak, r.won), r.streak);
  r.singleBestTotal = Count(store, kSingleBestTotal, limits::kMaxTotalScore);
  if (store.HasKey(kHistory)) {
    constexpr const char* kNotText = "\x01";  // what a key of another type reads as
    const std::string raw = store.GetString(kHistory, kNotText);
    std::string error;
    if (raw == kNotText) {
      SetHistoryAside(store, fmt::format("{}", store.GetInt(kHistory, 0)),
                      fmt::format("store key \"{}\" holds no text", kHistory));
    } else if (!ReadHistory(raw, &r.history, &error)) {
      // ReadHistory appends as it goes, so the entries before the bad one are already in the list.
      r.history.clear();
      SetHistoryAside(store, raw, error);
    }
  }
  return r;
}

RecordsBeaten AddContest(engine::Store& store, const ContestEntry& entry) {
  PlayerRecords r = LoadRecords(store);
  RecordsBeaten beaten;
  const bool first = r.played == 0;
  r.played = std::min(r.played + 1, limits::kMaxLevel * 1000);
  if (entry.won) {
    r.won = std::min(r.won + 1, r.played);
    r.streak += 1;
  } else {
    r.streak = 0;
  }
  // A lower rank is better, and ties beat nothing. In each of these lines the flag is set before
  // the new best is stored, which the streak line depends on: going from a longest streak of 3 to
  // 4 counts as beaten, going from 0 to 1 does not.
  if (r.bestRank == 0 || entry.rank < r.bestRank) beaten.rank = !first, r.bestRank = entry.rank;
  if (entry.level > r.bestLevel) beaten.level = !first, r.bestLevel = entry.level;
  if (entry.total > r.bestTotal) beaten.total = !first, r.bestTotal = entry.total;
  if (r.streak > r.longestStreak) beaten.streak = r.longestStreak > 0, r.longestStreak = r.streak;
  r.history.push_back(entry);
  if (r.history.size() > PlayerRecords::kHistory) r.history.erase(r.history.begin());

  store.SetInt(kPlayed, r.played);
  store.SetInt(kWon, r.won);
  store.SetInt(kBestRank, r.bestRank);
  store.SetInt(kBestLevel, r.bestLevel);
  store.SetInt(kBestTotal, r.bestTotal);
  store.SetInt(kStreak, r.streak);
  store.SetInt(kLongestStreak, r.longestStreak);
  store.SetString(kHistory, HistoryJson(r.history));
  return beaten;
}

// A first total is saved yet gives false, since there was no best to beat.
bool AddSingleTotal(engine::Store& store, int32_t total) {
  const int32_t best = Count(store, kSingleBestTotal, limits::kMaxTotalScore);
  if (total <= best || total > limits::kMaxTotalScore) return false;
  store.SetInt(kSingleBestTotal, total);
  return best > 0;
}

std::string TodayForRecords() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0, hence the two additions.
  return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}
