// Toggle state, its check-mark graphic, and the exclusive group.
#include "engine/toggle.h"

#include <algorithm>

#include "engine/canvas_group.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

// Needs the toggle's own flag, an active and enabled component, and the consent of the canvas
// groups around its object.
bool Toggle::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(object());
}

// The new state and graphic are in place before any listener runs. If B is turned on while A is
// on, A's listeners hear false first, then B's hear true.
void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.get();
  // The toggle that is on in a group without allowSwitchOff stays on; another one must replace it.
  if (!on && g && !g->allowSwitchOff) return;
  isOn_ = on;
  UpdateGraphic();
  if (on && g) g->TurnOthersOff(this, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

// Leaves the old group before joining the new one, so a toggle isn't listed in two groups. Null
// just leaves the toggle ungrouped.
void Toggle::SetGroup(ToggleGroup* group) {
  if (group_.get() == group) return;
  if (ToggleGroup* old = group_.get()) old->Remove(this);
  group_ = group;
  if (!group) return;
  group->Add(this);
  // Joining while on: this one stays on and the others go off (a setup step, nobody is told).
  if (isOn_) group->TurnOthersOff(this, false);
}

void Toggle::UpdateGraphic() {
  if (Object* g = graphic.get()) g->SetActive(isOn_);
  if (World* w = World::Current()) w->MarkDirty();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  ToggleGroup* g = group_.get();
  if (isOn_ && g && !g->allowSwitchOff) return;
  Set(!isOn_, true);
}

// Brings the graphic in line with an isOn_ that Load wrote directly.
void Toggle::Awake() {
  UpdateGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->Remove(this);
}

void Toggle::Load(const nlohmann::json& fields, TemplateContext& ctx) {
  ReadBool(fields, "interactable", &interactable);
  // Written past Set, so no listener is called and no group rule applies while the template is
  // loading.
  ReadBool(fields, "isOn", &isOn_);
  std::string path;
  if (ReadString(fields, "graphic", &path))
    ctx.ResolveLater(path, [this](Object* o) {
      graphic = o;
      UpdateGraphic();
    });
  // The callback holds ctx by reference, which works because InstantiateJson calls Finish while
  // its context is still alive. `path` is copied, as the local is gone by then.
  if (ReadString(fields, "group", &path))
    ctx.ResolveLater(path, [this, &ctx, path](Object* o) {
      if (!o) return;
      auto* g = o->GetComponent<ToggleGroup>();
      if (!g) {
        ctx.Warn("toggle group '" + path + "' has no ToggleGroup component");
        return;
      }
      // If a template marks several toggles of one group as on, each one joining switches off
      // those before it, so the last to join remains on.
      SetGroup(g);
    });
}

// ---------------------------------------------------------------- ToggleGroup

void ToggleGroup::Add(Toggle* t) {
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Remove(Toggle* t) {
  // Also sweeps out references whose toggle no longer exists.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

bool ToggleGroup::AnyTogglesOn() const {
  return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isOn_) return t;
  return nullptr;
}

// Writes isOn_ directly, because Set would refuse to turn off a toggle in a group without
// allowSwitchOff. The state is checked again per member, since an earlier listener may have
// changed or destroyed it.
void ToggleGroup::TurnOthersOff(Toggle* keep, bool notify) {
  // A listener may change the group; walk a copy.
  std::vector<Ref<Toggle>> members = toggles_;
  for (auto& r : members) {
    Toggle* t = r.get();
    if (!t || t == keep || !t->isOn_) continue;
    t->isOn_ = false;
    t->UpdateGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

// With no toggle to keep, every member that is on goes off.
void ToggleGroup::SetAllTogglesOff(bool notify) {
  TurnOthersOff(nullptr, notify);
}

void ToggleGroup::Load(const nlohmann::json& fields, TemplateContext&) {
  ReadBool(fields, "allowSwitchOff", &allowSwitchOff);
}

}  // namespace engine
