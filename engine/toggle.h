// Toggle: an on/off switch with a graphic shown while on, optionally one of an exclusive group.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/ref.h"
#include "engine/ui_event.h"

namespace engine {

class Object;
class ToggleGroup;

// A click flips the toggle, except that a toggle that is on in a group without allowSwitchOff stays
// on. Turning a grouped toggle on turns the group's other toggles off first (each notifies false),
// then notifies true. From code the same rules hold: SetIsOn(false) on the only toggle that is on in
// a group without allowSwitchOff is refused, so such a group never ends up with none on by accident.
class Toggle : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Object> graphic;  // active exactly while the toggle is on (the check mark)
  // Called with the new state whenever it really changes, by the pointer or by SetIsOn.
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);
  bool IsInteractable() const;

  bool WantsPointer() const override { return IsInteractable(); }
  void OnPointerClick(const PointerEventData& e) override;

  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

// At most one toggle of the group is on; with allowSwitchOff false a click cannot turn the on one off.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  Toggle* ActiveToggle() const;  // the toggle that is on, or null
  // Turns every toggle off, even without allowSwitchOff (a reset from code).
  void SetAllTogglesOff(bool notify = true);

  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

 private:
  friend class Toggle;
  void Add(Toggle* t);
  void Remove(Toggle* t);
  void TurnOthersOff(Toggle* keep, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
