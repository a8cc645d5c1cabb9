// Block colours; the lower-case names are data (sprite names in atlas_cell, break-effect suffixes).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class CellColor : int32_t {
  pink = 0,
  yellow = 1,
  green = 2,
  blue = 3,
  purple = 4,
  rainbow = 5,
  grey = 6,
  white = 7,
  black = 8,
};

inline constexpr int kCellColorCount = 9;

// "" for a value outside the enumeration.
std::string_view ToString(CellColor color);
// Exact, case-sensitive match of the names above.
std::optional<CellColor> CellColorFromString(std::string_view text);

// Boards written as text (tests, the driver's board_set, logs) use one letter a colour:
// p y g b u (purple) r (rainbow) - (grey) w k (black). '?' for a value outside the enumeration.
inline constexpr std::string_view kCellColorLetters = "pygbur-wk";
constexpr char CellColorLetter(CellColor color) {
  const auto i = static_cast<size_t>(color);
  return i < kCellColorLetters.size() ? kCellColorLetters[i] : '?';
}
constexpr std::optional<CellColor> CellColorFromLetter(char letter) {
  const size_t i = kCellColorLetters.find(letter);
  if (i == std::string_view::npos) return std::nullopt;
  return static_cast<CellColor>(i);
}
