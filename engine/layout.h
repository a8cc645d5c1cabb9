// Where objects are: the rect-transform rules under canvases, world units elsewhere.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/graphic.h"
#include "engine/math.h"

namespace engine {

class Object;
class World;

// What an object's own components add to its placement and to pointer routing, from one pass.
struct NodeInfo {
  float alpha = 1;             // product of its enabled canvas groups (each clamped to 0..1)
  bool blocksRaycasts = true;  // false when one of those groups turns raycasts off
  bool mask = false;           // an enabled RectMask
  bool canvas = false;         // a Canvas: a UI layer of its own when no Canvas is above
  uint32_t graphics = 0;       // bit i: components()[i] is a live Graphic (bit 31: index 31 or later)
};
NodeInfo ScanNode(const Object& o);

// Placement of an object from scratch (walks up to its root). Cheap enough for look-ups and the
// driver; the draw walk computes placements top-down instead.
Placement PlacementOf(const Object& o);
// Placement of `child` given its parent's placement.
Placement ChildPlacement(const Object& child, const Placement& parent);
// The same with the child's components already scanned (the draw walk and the raycast).
Placement ChildPlacement(const Object& child, const Placement& parent, const NodeInfo& info);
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
