// Slider: a value between minValue and maxValue set by dragging or clicking along its track.
#pragma once

#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/ref.h"
#include "engine/ui_event.h"

namespace engine {

class Object;

// The fill rect's anchorMax.x follows the normalised value (anchorMin.x stays 0) and the handle's
// anchors sit at it, so both move with the value inside their parents. A press on the track or the
// handle jumps to the pointer's x; dragging follows it. The track is the handle's parent (else the
// fill's parent, else the slider's own rect).
class Slider : public Component, public PointerHandler {
 public:
  bool interactable = true;
  float minValue = 0;
  float maxValue = 1;
  Ref<Object> fillRect;
  Ref<Object> handleRect;
  // Called with the new value whenever it really changes, by the pointer or by SetValue.
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);               // clamps; notifies only when the value changed
  void SetValueWithoutNotify(float v);  // clamps; moves the fill and handle, tells nobody
  float normalizedValue() const;
  bool IsInteractable() const;

  bool WantsPointer() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

 protected:
  void Awake() override;

 private:
  bool Set(float v, bool notify);
  void SetFromPointer(Vec2 screen);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace engine
