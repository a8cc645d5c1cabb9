// The draw walk: turns the scene into a platform DrawList, layer by layer, parent before children.
#pragma once

#include <vector>

#include "engine/graphic.h"
#include "engine/math.h"
#include "platform/backend.h"

namespace engine {

class Object;
class World;

// Layers in order of their key (UI layers by sortOrder, world space at kWorldSortOrder; equal keys
// keep scene order), then depth-first, parent before children, earlier sibling before later, over
// objects active in the hierarchy. Every enabled Graphic draws itself in component order; a subtree
// whose canvas groups multiply to alpha 0 is skipped. Pass the same DrawList every frame: its
// command slots and text buffers are reused, so a steady scene builds without allocating.
void BuildDrawList(World& world, platform::DrawList& out);

// For Graphic::Draw: the next command of `out`, with its kind set and the placement's clip applied.
// Inside BuildDrawList it reuses the slot left from the previous frame.
platform::DrawCmd& EmitCmd(platform::DrawList& out, platform::DrawCmd::Kind kind, const Placement& where);

inline platform::Color8 ToColor8(Color c) {
  auto byte = [](float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);  // NaN ends up 0 too
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
inline platform::RectF ToRectF(const Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// One draw layer: a UI layer root or a world-space scene root, with what the objects above it
// contribute (canvas group alpha and raycast blocking).
struct DrawLayer {
  Object* root = nullptr;
  int key = 0;
  bool worldSpace = false;
  bool blocksRaycasts = true;  // false when a canvas group above the layer root turns raycasts off
  float alphaAbove = 1;
};

// The layers in draw order. Also keeps matchHeight canvases' scaleFactor in step with the screen.
void CollectLayers(World& world, std::vector<DrawLayer>& out);

}  // namespace engine
