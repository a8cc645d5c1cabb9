// Rect-transform rules: UI layers in layout units scaled to the screen, world units elsewhere; also
// Object::position()/SetPosition(), which read and invert those placements.
#include "engine/layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/rect_mask.h"
#include "engine/ui_kind.h"
#include "engine/world.h"

namespace engine {

// Turns the tree of rect transforms into placements: a local rect, a matrix to output pixels, an
// alpha and a clip. PlacementOf climbs from an object to its layer root, places that against the
// screen, then applies ChildPlacement once per level on the way down, with ScanNode supplying what
// each object's components add. The screen look-ups and Object::position() read the result, while
// SetPosition runs the same anchor rule backwards, so the two must change together. Nothing is
// cached here: each look-up walks the chain again.
NodeInfo ScanNode(const Object& o) {
  NodeInfo n;
  const auto& comps = o.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    const Component& c = *comps[i];
    uint8_t k = UiKindOf(c);
    if (!k || c.destroyRequested()) continue;
    // The cap keeps the shift below the 32 bits of the mask; shifting by 32 or more would be
    // undefined.
    if (k & kUiGraphic) n.graphics |= 1u << std::min<size_t>(i, 31);
    if (k & kUiCanvas) n.canvas = true;
    // Graphics and canvases are noted before this test, so a disabled canvas still makes a layer,
    // while masks and groups count only when enabled.
    if (!c.enabled()) continue;
    if (k & kUiRectMask) n.mask = true;
    if (k & kUiCanvasGroup) {
      const auto& g = static_cast<const CanvasGroup&>(c);
      n.alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
      n.blocksRaycasts = n.blocksRaycasts && g.blocksRaycasts;
    }
  }
  return n;
}

namespace {

bool HasCanvas(const Object& o) {
  for (auto& c : o.components())
    if ((UiKindOf(*c) & kUiCanvas) && !c->destroyRequested()) return true;
  return false;
}

// Root of the determinant, the geometric mean of both axis scales: 2 by 8 gives 4. The absolute
// value is needed because flipping y makes the determinant negative.
float UnitPixels(const Affine& m) {
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

Affine LocalToParent(const RectTransform& rt, Vec2 pivotPos) {
  // Leaves b and c exactly zero, which lets TransformBounds take its short path.
  if (rt.rotation == 0) return {rt.scale.x, 0, 0, rt.scale.y, pivotPos.x, pivotPos.y};
  return Affine::Translate(pivotPos) * Affine::Rotate(rt.rotation) * Affine::Scale(rt.scale);
}

// The anchor reference point of `rt` inside `parentRect`: where the pivot sits at anchoredPosition 0.
Vec2 AnchorReference(const RectTransform& rt, const Rect& parentRect, Vec2* sizeOut) {
  Vec2 pmin{parentRect.x, parentRect.y}, psize{parentRect.w, parentRect.h};
  Vec2 a0 = pmin + psize * rt.anchorMin;
  Vec2 a1 = pmin + psize * rt.anchorMax;
  if (sizeOut) *sizeOut = (a1 - a0) + rt.sizeDelta;
  // With a parent from x -50 to 50, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the width is 80
  // and the reference x is 0.
  return a0 + (a1 - a0) * rt.pivot;
}

const Canvas* CanvasOf(const Object& o) {
  for (auto& c : o.components())
    if ((UiKindOf(*c) & kUiCanvas) && !c->destroyRequested()) return static_cast<const Canvas*>(c.get());
  return nullptr;
}

Placement LayerRootOf(const Object& o, float ancestorAlpha) {
  NodeInfo m = ScanNode(o);
  const Canvas* canvas = m.canvas ? CanvasOf(o) : nullptr;
  const World& w = o.world();
  float sw = static_cast<float>(w.screenWidth()), sh = static_cast<float>(w.screenHeight());
  Placement p;
  if (canvas) {
    float s = canvas->EffectiveScale(w.screenHeight());
    p.local = {0, 0, sw / s, sh / s};
    // Layout y points up and pixels down, hence the negative scale and the offset: at scale 2 on a
    // 1080-pixel-high screen, y 540 maps to 0, the top edge. The canvas object's own rect
    // transform plays no part.
    p.toScreen = {s, 0, 0, -s, 0, sh};
  } else {
    // World space: the camera shows 10 units of height with the origin at the screen centre.
    float ppu = w.PixelsPerWorldUnit();
    const RectTransform& rt = o.rect();
    Vec2 size = rt.sizeDelta;
    p.local = {-size.x * rt.pivot.x, -size.y * rt.pivot.y, size.x, size.y};
    p.toScreen = Affine{ppu, 0, 0, -ppu, sw * 0.5f, sh * 0.5f} * LocalToParent(rt, rt.anchoredPosition);
  }
  p.pixelsPerUnit = UnitPixels(p.toScreen);
  p.alpha = ancestorAlpha * m.alpha;
  if (m.mask) p.clip = RectMask::Clip(p);
  return p;
}

// Starts at the parent because LayerRootOf multiplies in the object's own alpha; including it here
// would turn 0.5 into 0.25.
float AlphaAbove(const Object& o) {
  float a = 1;
  for (const Object* cur = o.parent(); cur; cur = cur->parent()) a *= ScanNode(*cur).alpha;
  return a;
}

}  // namespace

bool IsLayerRoot(const Object& o) {
  if (!o.parent()) return true;
  if (!HasCanvas(o)) return false;
  for (const Object* cur = o.parent(); cur; cur = cur->parent())
    if (HasCanvas(*cur)) return false;
  return true;
}

Placement RootPlacement(const Object& root) {
  return LayerRootOf(root, AlphaAbove(root));
}

Placement LayerRootPlacement(const Object& root, float alphaAbove) {
  return LayerRootOf(root, alphaAbove);
}

Placement ChildPlacement(const Object& child, const Placement& parent) {
  return ChildPlacement(child, parent, ScanNode(child));
}

Placement ChildPlacement(const Object& child, const Placement& parent, const NodeInfo& m) {
  const RectTransform& rt = child.rect();
  Vec2 size;
  Vec2 pivotPos = AnchorReference(rt, parent.local, &size) + rt.anchoredPosition;
  Placement p;
  p.local = {-size.x * rt.pivot.x, -size.y * rt.pivot.y, size.x, size.y};
  p.toScreen = parent.toScreen * LocalToParent(rt, pivotPos);
  p.pixelsPerUnit = UnitPixels(p.toScreen);
  p.alpha = parent.alpha * m.alpha;
  p.clip = parent.clip;
  // Runs last because the mask is worked out from the finished rect and matrix, with the parent's
  // clip already in place.
  if (m.mask) p.clip = RectMask::Clip(p);
  return p;
}

Placement PlacementOf(const Object& o) {
  // Scene trees are shallow; only a pathological depth pays for a heap chain.
  constexpr size_t kInline = 32;
  const Object* inlineChain[kInline];
  std::vector<const Object*> heapChain;
  size_t depth = 0;
  for (const Object* cur = &o; cur; cur = cur->parent()) ++depth;
  const Object** chainData = inlineChain;
  if (depth > kInline) {
    heapChain.resize(depth);
    chainData = heapChain.data();
  }
  std::span<const Object*> chain(chainData, depth);
  size_t n = 0;
  for (const Object* cur = &o; cur; cur = cur->parent()) chain[n++] = cur;
  // The outermost canvas starts the layer; without one the scene root does (world space).
  size_t start = chain.size() - 1;
  // Searches from the scene root down, so a nested canvas never starts the layer and is placed as
  // an ordinary child.
  for (size_t i = chain.size(); i-- > 0;) {
    if (HasCanvas(*chain[i])) {
      start = i;
      break;
    }
  }
  float above = 1;
  // Objects above the layer root still fade it, but their transforms and clips are not applied.
  for (size_t i = start + 1; i < chain.size(); ++i) above *= ScanNode(*chain[i]).alpha;
  Placement p = LayerRootOf(*chain[start], above);
  for (size_t i = start; i-- > 0;) p = ChildPlacement(*chain[i], p);
  return p;
}

Rect TransformBounds(const Affine& m, const Rect& r) {
  if (m.b == 0 && m.c == 0) {
    float x0 = m.a * r.x + m.tx, x1 = m.a * (r.x + r.w) + m.tx;
    // A negative d swaps the edges: with d -2 and ty 1080, y 0 to 100 maps to 1080 and 880, so the
    // result starts at 880 with height 200.
    float y0 = m.d * r.y + m.ty, y1 = m.d * (r.y + r.h) + m.ty;
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  }
  Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
               m.Apply({r.x + r.w, r.y + r.h})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& v : c) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect ScreenRect(const Object& o) {
  Placement p = PlacementOf(o);
  return TransformBounds(p.toScreen, p.local);
}

Vec2 ScreenCenter(const Object& o) {
  Placement p = PlacementOf(o);
  return p.toScreen.Apply({p.local.x + p.local.w * 0.5f, p.local.y + p.local.h * 0.5f});
}

bool ScreenToLocal(const Object& o, Vec2 px, Vec2* local) {
  Placement p = PlacementOf(o);
  Affine inv;
  // On failure `*local` is left untouched, so callers must check the result before reading it.
  if (!p.toScreen.Invert(&inv)) return false;
  *local = inv.Apply(px);
  return true;
}

bool ContainsScreenPoint(const Object& o, Vec2 px) {
  Placement p = PlacementOf(o);
  Affine inv;
  // Testing in local space keeps a rotated rect exact, where its screen bounds would also accept
  // the empty corners.
  return p.toScreen.Invert(&inv) && p.local.Contains(inv.Apply(px));
}

// ---------------------------------------------------------------- Object::position

Vec3 Object::position() const {
  Placement p = PlacementOf(*this);
  // A UI layer's pivot is its bottom-left corner; its centre is the useful answer.
  Vec2 local = HasCanvas(*this) && IsLayerRoot(*this) ? Vec2{p.local.x + p.local.w * 0.5f, p.local.y + p.local.h * 0.5f}
                                                      : Vec2{0, 0};
  Vec2 w = world_->ScreenToWorld(p.toScreen.Apply(local));
  return {w.x, w.y, 0};
}

void Object::SetPosition(Vec3 worldPos) {
  // Both tests matter: a scene root without a canvas can be moved, and so can a canvas nested
  // under another.
  if (IsLayerRoot(*this) && HasCanvas(*this)) {
    Log::Error(fmt::format("'{}' is a UI layer and always covers the screen; move its children instead", Path()));
    return;
  }
  if (!parent_) {
    // Without a parent there are no anchors, and LayerRootOf reads anchoredPosition directly as
    // world units.
    rect_.anchoredPosition = {worldPos.x, worldPos.y};
    world_->MarkDirty();
    return;
  }
  Placement pp = PlacementOf(*parent_);
  Affine inv;
  if (!pp.toScreen.Invert(&inv)) {
    Log::Error(fmt::format("'{}' cannot be placed: its parent is scaled to zero", Path()));
    return;
  }
  Vec2 inParent = inv.Apply(world_->WorldToScreen({worldPos.x, worldPos.y}));
  // Undoes the sum in ChildPlacement: a target at 50 with its reference at 30 stores 20. The
  // object's own scale and rotation don't matter, as they leave the pivot in place.
  rect_.anchoredPosition = inParent - AnchorReference(rect_, pp.local, nullptr);
  world_->MarkDirty();
}

}  // namespace engine
