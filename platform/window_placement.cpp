/*
 * Picks the desktop window's size and place in falling order of preference: an explicitly asked
 * size, then the remembered one if some display can hold it, else a 9:16 default.
 */
#include "platform/window_placement.h"

#include <algorithm>

namespace platform {

namespace {

// A 1920x1080 primary gives 546x972; no display at all gives 720x1280.
void DefaultSize(const std::vector<Area>& displays, int* w, int* h) {
  const Area primary = displays.empty() ? Area{} : displays.front();
  int height = primary.h > 0 ? primary.h * 9 / 10 : 1280;
  int width = height * 9 / 16;
  if (primary.w > 0 && width > primary.w) width = primary.w, height = width * 16 / 9;
  *w = width, *h = height;
}

}  // namespace

WindowRect ChooseWindowRect(const WindowOptions& options, const std::vector<Area>& displays) {
  WindowRect r;
  r.fullscreen = options.fullscreen;
  // An asked size also bypasses the remembered fullscreen flag and position.
  if (options.width > 0 && options.height > 0) {
    r.width = options.width, r.height = options.height;
    return r;
  }
  DefaultSize(displays, &r.width, &r.height);
  if (!options.restore) return r;
  const WindowPlacement& p = *options.restore;
  r.fullscreen = options.fullscreen || p.fullscreen;
  if (p.width <= 0 || p.height <= 0) return r;
  const bool sizeFits =
      std::any_of(displays.begin(), displays.end(), [&](const Area& a) { return p.width <= a.w && p.height <= a.h; });
  if (!sizeFits) return r;  // the screen got smaller since: a window larger than it helps nobody
  r.width = p.width, r.height = p.height;
  // The window must lie wholly within one display; one straddling two keeps its size but opens
  // centred.
  const bool placeFits = std::any_of(displays.begin(), displays.end(), [&](const Area& a) {
    return p.x >= a.x && p.y >= a.y && p.x + p.width <= a.x + a.w && p.y + p.height <= a.y + a.h;
  });
  if (placeFits) r.centred = false, r.x = p.x, r.y = p.y;
  return r;
}

}  // namespace platform
