// Component base: the hooks the engine calls (created, enabled, first frame, per frame, disabled,
// destroyed), routines and delayed calls owned by the component.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class Object;
class World;
class TemplateContext;

class Component {
 public:
  virtual ~Component();
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Engine-internal: the template's "enabled" field, set before any hook ran.
  void SetEnabledSilently(bool enabled) { enabled_ = enabled; }
  // Enabled and on an object that is active in the hierarchy: the only state in which hooks run.
  bool isActiveAndEnabled() const;

  // Starts a routine owned by this component; the part before its first co_await runs inside this call.
  // The routine ends when the object is deactivated or destroyed, or on StopAllRoutines.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  int RunningRoutines() const;

  // Delayed call by name in game time; CancelInvoke(name) drops every pending call of that name.
  void Invoke(std::string name, float delaySeconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();  // all of this component's
  bool IsInvoking(std::string_view name) const;

  // Animation events and other calls by method name; returns true when the method exists.
  virtual bool SendMessage(std::string_view method) {
    (void)method;
    return false;
  }

  // Template fields of this component. Object references are paths inside the template, resolved
  // after the whole tree exists (ctx.ResolveLater).
  virtual void Load(const nlohmann::json& fields, TemplateContext& ctx);

  void Destroy();  // deferred to the end of the frame, like objects
  bool destroyRequested() const { return destroyRequested_; }
  // Its last hooks have run or are running: nothing should call into it any more.
  bool retired() const { return destroyed_; }
  Lifetime& lifetime() { return lifetime_; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  Lifetime lifetime_;
};

}  // namespace engine
