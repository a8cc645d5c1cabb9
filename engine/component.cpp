// Component base: enabling, routines, delayed calls and deferred destruction.
#include "engine/component.h"

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

// Tracks a component's enabled state, pairing OnEnable with OnDisable, and hands routines, delayed
// calls and destruction to the world with this component as their owner. Those calls go through
// object_, so they need a component already attached to an object.
Component::~Component() {
  lifetime_.Expire();
}

World& Component::world() const {
  return object_->world();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().MarkDirty();
  if (!object_->activeInHierarchy() || destroyed_) return;
  if (enabled && !enabledCalled_) {
    // Set before the hook runs, so a SetEnabled(false) made inside OnEnable still gets its
    // matching OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

void Component::StartRoutine(Routine routine) {
  world().StartRoutine(this, std::move(routine));
}
void Component::StopAllRoutines() {
  world().StopRoutines(this);
}
int Component::RunningRoutines() const {
  return object_->world().CountRoutines(this);
}

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
  world().AddInvoke(this, std::move(name), delaySeconds, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
  world().CancelInvoke(this, name);
}
void Component::CancelInvoke() {
  world().CancelInvoke(this, {});
}
bool Component::IsInvoking(std::string_view name) const {
  return object_->world().IsInvoking(this, name);
}

void Component::Load(const nlohmann::json&, TemplateContext&) {}

void Component::Destroy() {
  // Further calls stop here, so the world gets one request per component.
  if (destroyRequested_) return;
  destroyRequested_ = true;
  world().RequestDestroy(this);
}

}  // namespace engine
