// Texts of the result screens: the count of players still in, the tip placeholder, and what the
// single-player mode shows instead of the contest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace screens {

// Players of the current game whose `dead` is false; the player's own seat is never marked dead.
int AlivePlayerCount();

// Keeps the game that just ended in the player's records (a contest, or the single-player mode's
// total); true when it beat one of them.
bool KeepInRecords(bool won);

// `pattern` with every "{0}" replaced by `value`.
std::string FormatTip(std::string_view pattern, std::string_view value);

// The single-player mode has no rivals: its result screens speak of levels and points instead.
bool PlayingAlone();

// Points the run's total lacks of the line of the level in play, as the in-game screen announced
// it; nothing when that screen is not there.
std::optional<int> PointsShortOfTheLine();

}  // namespace screens
