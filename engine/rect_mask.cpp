// Rect mask clip: screen-aligned bounds, so a rotated mask clips to its bounding box.
#include "engine/rect_mask.h"

#include <algorithm>

#include "engine/layout.h"

namespace engine {

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<Rect> RectMask::Clip(const Placement& own) {
  Rect bounds = TransformBounds(own.toScreen, own.local);
  if (own.clip) return Intersect(*own.clip, bounds);
  return bounds;
}

}  // namespace engine
