// Rectangular clip mask: descendants draw and take the pointer only inside this object's rect.
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/graphic.h"

namespace engine {

class RectMask : public Component {
 public:
  // No fields: the mask is the object's own rect. Disable the component to stop clipping.
  // The clip of the mask's placement: its screen bounds intersected with the clip from above.
  static std::optional<Rect> Clip(const Placement& own);
};

// Intersection of two screen rects; empty (w = h = 0) when they do not overlap.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine
