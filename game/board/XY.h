// Board coordinates of a slot: column x (0 = left), row y (0 = bottom).
#pragma once

#include <cstdint>

struct XY {
  int32_t x = 0;
  int32_t y = 0;
  friend constexpr bool operator==(XY, XY) = default;
};
