// Life of a block on the board: present (empty/full), marked by the current tap (locked), removed (dead).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class CellState : int32_t {
  empty = 0,
  full = 1,
  locked = 2,
  dead = 3,
};

// "" for a value outside the enumeration.
std::string_view ToString(CellState state);
std::optional<CellState> CellStateFromString(std::string_view text);
