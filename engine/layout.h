// Where objects are: the rect-transform rules under canvases, world units elsewhere.
#pragma once

#include <optional>

#include "engine/graphic.h"
#include "engine/math.h"

namespace engine {

class Object;
class World;

// Placement of an object from scratch (walks up to its root). Cheap enough for look-ups and the
// driver; the draw walk computes placements top-down instead.
Placement PlacementOf(const Object& o);
// Placement of `child` given its parent's placement.
Placement ChildPlacement(const Object& child, const Placement& parent);
// Placement of a root object (canvas or world space).
Placement RootPlacement(const Object& root);

// Axis-aligned bounds of the object's rect in output pixels.
Rect ScreenRect(const Object& o);
Vec2 ScreenCenter(const Object& o);

}  // namespace engine
