// Where to open the desktop window, decided from the options and the displays' usable areas.
#pragma once

#include <vector>

#include "platform/backend.h"

namespace platform {

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};

struct WindowRect {
  int width = 0, height = 0;
  bool centred = true;  // else at x, y
  int x = 0, y = 0;
  bool fullscreen = false;
};

// `displays`: the usable area of each display, the primary first. Without a remembered or asked
// size: portrait 9:16 at about 90 % of the primary display's height.
WindowRect ChooseWindowRect(const WindowOptions& options, const std::vector<Area>& displays);

}  // namespace platform
