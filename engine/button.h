// Button: a pointer target that runs its click listeners on a press and release over it.
//
// What the pointer does (the router delivers down/drag/up to the button under the press, and a
// click only when the release is over the same button):
//
//   pointer event                  interactable button              not interactable
//   -----------------------------  -------------------------------  ------------------------------
//   down over it                   pressed look (tint, scale)       nothing; the press stops here
//   drag off it, still held        normal look, still armed         —
//   drag back on                   pressed look again               —
//   up over it                     normal look, then CLICK          nothing
//   up over anything else          normal look, no click            —
//   turned non-interactable while  disabled look; the release       —
//     held                           does not click
//   object hidden while held       look and scale restored; the     —
//                                    release does not click
//
// A click runs the listeners that were registered when it began: a listener that calls
// RemoveAllListeners (or adds one) changes the next click, while the rest of this click's listeners
// still run, each once.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/ui_event.h"

namespace engine {

class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  bool keyFocusable = true;  // false: the keys never focus it (the board's blocks have a cursor of their own)
  UiEvent<> onClick;
  // Tinted by the transition; the first Graphic on this object unless the template names one.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.85f, 0.85f, 0.85f, 1};
  Color disabledColor{0.55f, 0.55f, 0.55f, 0.8f};
  float pressedScale = 1;  // e.g. 0.95: the button shrinks a little while held

  void AddListener(std::function<void()> fn) { onClick.AddListener(std::move(fn)); }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }

  // interactable, enabled, active, and no canvas group above turns interaction off.
  bool IsInteractable() const;
  bool held() const { return held_; }
  // What a tap does, for code and tools: runs the listeners when the button is interactable.
  void Click();

  bool WantsPointer() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ApplyLook();
  void SetScaled(bool scaled);
  bool held_ = false;
  bool over_ = false;    // the held pointer is over the button
  bool scaled_ = false;  // pressedScale is applied to the rect's scale
  bool shownInteractable_ = true;
};

}  // namespace engine
