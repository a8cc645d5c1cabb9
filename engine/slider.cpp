// Slider value, its fill and handle anchors, and the pointer mapping along the track.
#include "engine/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas_group.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

bool Slider::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(object());
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero. A reversed range works: min 10, max 0 and value 7.5 give
  // -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

bool Slider::Set(float v, bool notify) {
  // NaN would pass through the clamp and compare unequal to every value, so it must be stopped
  // here.
  if (std::isnan(v)) return false;
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (v == value_) return false;
  value_ = v;
  // The rects move before listeners run, so a callback sees them matching the new value.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
  return true;
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (Object* f = fillRect.get()) {
    f->rect().anchorMin.x = 0;
    f->rect().anchorMax.x = t;
  }
  if (Object* h = handleRect.get()) {
    h->rect().anchorMin.x = t;
    h->rect().anchorMax.x = t;
  }
  if (World* w = World::Current()) w->MarkDirty();
}

void Slider::SetFromPointer(Vec2 screen) {
  const Object* track = &object();
  if (Object* h = handleRect.get(); h && h->parent())
    track = h->parent();
  else if (Object* f = fillRect.get(); f && f->parent())
    track = f->parent();
  Placement p = PlacementOf(*track);
  Affine inv;
  // A track without width, or a transform that cannot be inverted, gives no position, so the value
  // stays.
  if (p.local.w <= 0 || !p.toScreen.Invert(&inv)) return;
  // With p.local.x -50 and width 200, a pointer at local x 0 gives t = 0.25, which is 2.5 on a 0
  // to 10 range.
  float t = std::clamp((inv.Apply(screen).x - p.local.x) / p.local.w, 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.screen);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.screen);
}

void Slider::Awake() {
  // Bounds of 1 to 5 lift the initial 0 to 1 here, without notifying listeners.
  value_ = std::clamp(value_, std::min(minValue, maxValue), std::max(minValue, maxValue));
  UpdateVisuals();
}

void Slider::Load(const nlohmann::json& fields, TemplateContext& ctx) {
  ReadBool(fields, "interactable", &interactable);
  // Both bounds are read before the value because Set clamps against them: 50 would be cut to the
  // default maximum of 1.
  ReadFloat(fields, "min", &minValue);
  ReadFloat(fields, "max", &maxValue);
  float v = value_;
  if (ReadFloat(fields, "value", &v)) SetValueWithoutNotify(v);
  std::string path;
  // The callback captures this slider, which must still exist when the path resolves; it then
  // places the newly found rect.
  if (ReadString(fields, "fillRect", &path))
    ctx.ResolveLater(path, [this](Object* o) {
      fillRect = o;
      UpdateVisuals();
    });
  if (ReadString(fields, "handleRect", &path))
    ctx.ResolveLater(path, [this](Object* o) {
      handleRect = o;
      UpdateVisuals();
    });
}

}  // namespace engine
