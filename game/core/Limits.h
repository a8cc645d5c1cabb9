// The bounds every number from outside is held to (the level table, the user record, the driver's
// event records): the boards the grid can build and a progress that board generation and scoring
// can add to without overflowing.
#pragma once

#include <cstdint>

namespace limits {

inline constexpr int32_t kColumns = 5;  // the grid's coordinate rule is built for five columns
inline constexpr int32_t kMinRows = 5;  // generation and the shuffle read the centre slot 22
inline constexpr int32_t kMaxRows = 9;  // what the in-game screen's board tray holds
inline constexpr int32_t kMaxColors = 5;
// Slots of the tallest board with its extra top row.
inline constexpr int32_t kMaxSlots = kColumns * (kMaxRows + 1);

// A player clearing a board a minute for a lifetime stays far below these, and a level or a total
// at the bound still leaves the game room to add one more level and a whole board's points
// (at most 20·45² + 20 + the clearance bonus) many times over within 32 bits.
inline constexpr int32_t kMaxLevel = 1'000'000;
inline constexpr int32_t kMaxTotalScore = 1'000'000'000;

}  // namespace limits
