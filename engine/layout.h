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
// Placement of a layer root (canvas or world space), with the alpha of canvas groups above it.
Placement RootPlacement(const Object& root);
// The same when the caller already knows the alpha of the canvas groups above the root.
Placement LayerRootPlacement(const Object& root, float alphaAbove);

// Axis-aligned bounds of the object's rect in output pixels.
Rect ScreenRect(const Object& o);
// Axis-aligned bounds of `local` mapped through `m`.
Rect TransformBounds(const Affine& m, const Rect& local);
// The object whose placement starts a draw layer: an object with a Canvas that has no Canvas above
// it (a UI layer, wherever it sits in the tree), else a scene root (world space).
bool IsLayerRoot(const Object& o);
// Centre of the object's rect in output pixels.
Vec2 ScreenCenter(const Object& o);
// Whether the output pixel `px` lies on the object's rect (rotation and scale included).
bool ContainsScreenPoint(const Object& o, Vec2 px);
// The output pixel `px` in the object's local space (pivot at the origin, y up); false when the
// object is scaled to nothing.
bool ScreenToLocal(const Object& o, Vec2 px, Vec2* local);

}  // namespace engine
