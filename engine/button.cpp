// Button behaviour: press look while held over it, click on release over it, disabled look.
#include "engine/button.h"

#include "engine/canvas_group.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(object());
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = object().GetComponent<Graphic>();
}

void Button::Update() {
  // Game code flips `interactable` (and canvas groups) directly; the look follows within the frame.
  if (IsInteractable() != shownInteractable_) ApplyLook();
}

void Button::OnEnable() {
  ApplyLook();
}

void Button::OnDisable() {
  held_ = over_ = false;
  SetScaled(false);
}

void Button::ApplyLook() {
  bool on = IsInteractable();
  shownInteractable_ = on;
  Color tint = !on ? disabledColor : (held_ && over_ ? pressedColor : normalColor);
  if (!targetGraphic) targetGraphic = object().GetComponent<Graphic>();  // added after the button
  if (Graphic* g = targetGraphic.get(); g && !(g->stateTint == tint)) {
    g->stateTint = tint;
    world().MarkDirty();
  }
  SetScaled(on && held_ && over_);
}

void Button::SetScaled(bool scaled) {
  if (pressedScale <= 0 || pressedScale == 1) scaled = false;
  if (scaled == scaled_) return;
  Vec2& s = object().rect().scale;
  s = scaled ? s * pressedScale : Vec2{s.x / pressedScale, s.y / pressedScale};
  scaled_ = scaled;
  world().MarkDirty();
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  held_ = over_ = true;
  ApplyLook();
}

void Button::OnDrag(const PointerEventData& e) {
  if (!held_) return;
  // Test against the unpressed size, or a pointer near the edge would flicker in and out.
  SetScaled(false);
  over_ = ContainsScreenPoint(object(), e.screen);
  ApplyLook();
}

void Button::OnPointerUp(const PointerEventData&) {
  held_ = over_ = false;
  ApplyLook();
}

void Button::OnPointerClick(const PointerEventData&) {
  Click();
}

void Button::Load(const nlohmann::json& fields, TemplateContext& ctx) {
  ReadBool(fields, "interactable", &interactable);
  ReadBool(fields, "keyFocusable", &keyFocusable);
  ReadFloat(fields, "pressedScale", &pressedScale);
  ReadColor(fields, "normalColor", &normalColor);
  ReadColor(fields, "pressedColor", &pressedColor);
  ReadColor(fields, "disabledColor", &disabledColor);
  std::string target;
  if (ReadString(fields, "targetGraphic", &target)) {
    ctx.ResolveLater(target, [this, &ctx, target](Object* o) {
      if (!o) return;
      targetGraphic = o->GetComponent<Graphic>();
      if (!targetGraphic) ctx.Warn("targetGraphic '" + target + "' has no Image or Text");
    });
  }
}

}  // namespace engine
