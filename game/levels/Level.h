// One row of the level table "Data/Level", and the table's parser with its format checks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct Level {
  std::string name;
  int32_t colorCount = 0;
  int32_t column = 0;
  int32_t row = 0;
  int32_t line = 0;
};

// The table keyed by level number in decimal ("0", "1", …); std::map keeps the keys as text, so
// look-ups go through the decimal form just as the stored file writes them.
using LevelTable = std::map<std::string, Level, std::less<>>;

// Every level past the table's end raises the line by this much over the last level.
inline constexpr int32_t kLineStepPastTable = 11000;

// Parses the table text. A syntax error is reported as "<source>:<line>:<col>: <message>"; a table
// that parses but breaks the format (keys not running "0" … "N-1", a member missing or of the wrong
// type, a board the grid cannot hold, lines not rising) as "<source>: level \"k\": <what>". On error
// returns nullopt with `error` set; the caller keeps no half table.
std::optional<LevelTable> ParseLevelTable(std::string_view text, std::string_view source, std::string* error);
