// Texts of the board enumerations, used as sprite and effect names and by the driver.
#include <array>

#include "game/board/CellColor.h"
#include "game/board/CellState.h"

namespace {
// Indexed by the enum's numeric value, so the order must follow CellColor: green is 2 and must
// stay third. Too few names would still compile and leave empty texts at the end.
constexpr std::array<std::string_view, kCellColorCount> kColorNames = {"pink",    "yellow", "green", "blue", "purple",
                                                                       "rainbow", "grey",   "white", "black"};
constexpr std::array<std::string_view, 4> kStateNames = {"empty", "full", "locked", "dead"};
}  // namespace

std::string_view ToString(CellColor color) {
  // A negative value turns into a huge unsigned one, so the single upper bound check rejects both
  // ends.
  auto i = static_cast<size_t>(color);
  return i < kColorNames.size() ? kColorNames[i] : std::string_view{};
}

std::optional<CellColor> CellColorFromString(std::string_view text) {
  for (size_t i = 0; i < kColorNames.size(); ++i)
    if (kColorNames[i] == text) return static_cast<CellColor>(i);
  return std::nullopt;
}

std::string_view ToString(CellState state) {
  auto i = static_cast<size_t>(state);
  return i < kStateNames.size() ? kStateNames[i] : std::string_view{};
}

// Exact match against the table; unknown or empty text gives nullopt, while "locked" at position 2
// gives CellState::locked.
std::optional<CellState> CellStateFromString(std::string_view text) {
  for (size_t i = 0; i < kStateNames.size(); ++i)
    if (kStateNames[i] == text) return static_cast<CellState>(i);
  return std::nullopt;
}
