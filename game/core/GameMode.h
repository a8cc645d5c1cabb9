// Which kind of game is played: the ten-player contest or the single-player levels.
#pragma once

#include <cstdint>
#include <string_view>

enum class GameMode : int32_t { PVP = 0, PVE = 1 };

inline std::string_view ToString(GameMode m) {
  return m == GameMode::PVE ? "PVE" : "PVP";
}
