// Things that draw (images, texts, particles) and things that take pointer input (buttons, sliders…).
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/math.h"

namespace platform {
struct DrawList;
}

namespace engine {

// Where an object sits on screen while it is drawn or hit-tested.
struct Placement {
  Affine toScreen;           // own local space (pivot at the origin, y up) → output pixels (y down)
  Rect local;                // own rect in local space
  float alpha = 1;           // product of the canvas groups above
  std::optional<Rect> clip;  // output pixels, from the masks above
  float pixelsPerUnit = 1;   // how many output pixels one local unit covers (for text and particle sizes)
};

class Graphic : public Component {
 public:
  Color color;  // tint, alpha included
  // Multiplied into color by the widget that drives this graphic (a button's pressed or disabled
  // look), so the widget never overwrites the colour that game code or an animator set.
  Color stateTint;
  bool raycastTarget = true;
  virtual void Draw(platform::DrawList& out, const Placement& where) = 0;
  // Local-space hit test; the default is the rect.
  virtual bool HitTest(Vec2 localPoint, const Rect& localRect) const { return localRect.Contains(localPoint); }
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;
};

struct PointerEventData {
  Vec2 screen;  // output pixels, y down
  int pointerId = 0;
};

// Implemented by components that react to the pointer. Routing picks the topmost raycast target under
// the pointer and hands the event to the nearest handler on it or its ancestors; a target without a
// handler swallows the event (that is how an input mask works).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  // Press and release on the same handler.
  virtual void OnPointerClick(const PointerEventData&) {}
  // Handlers that do not want the event (a non-interactable button) still block it.
  virtual bool WantsPointer() const { return true; }
};

}  // namespace engine
