// Straight-line motion of blocks on the board: the arrival test and one bounded step towards a target.
#pragma once

#include <cmath>

#include "engine/math.h"

namespace board_motion {

// Positions equal within 1e-5 units count as arrived.
inline bool Arrived(engine::Vec2 pos, engine::Vec2 target) {
  engine::Vec2 d = pos - target;
  return d.x * d.x + d.y * d.y < 1e-10f;
}

// Straight towards the target by at most maxDelta, never past it.
inline engine::Vec2 MoveTowards(engine::Vec2 pos, engine::Vec2 target, float maxDelta) {
  engine::Vec2 d = target - pos;
  float dist = std::sqrt(d.x * d.x + d.y * d.y);
  if (dist <= maxDelta || dist == 0) return target;
  return pos + d * (maxDelta / dist);
}

}  // namespace board_motion
