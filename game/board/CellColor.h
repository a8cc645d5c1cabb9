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
