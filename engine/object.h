// Scene objects: named nodes with an active flag, ordered children, a rect transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Component;
class World;

// Layout of an object inside its parent, in layout units (y up). Under a canvas the parent rect is
// the parent's rect; outside any canvas an object lives in world units and only pos/scale/rotation count.
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 scale{1, 1};
  float rotation = 0;  // degrees, counter-clockwise
};

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }  // cached; kept by SetActive/SetParent
  void SetActive(bool active);

  Object* parent() const { return parent_; }
  // Moves this object under `parent` (null: a scene root) at `index` among its siblings (-1: last).
  void SetParent(Object* parent, int index = -1);
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  Object* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }

  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }

  // Descendant by relative path ("img_box/btn_yes"); sees inactive objects. "" or "." is this object.
  Object* Find(std::string_view path) const;
  // "a/b" segments matched against own name then ancestors; used by World::Find.
  bool MatchesPathFromEnd(std::string_view path) const;
  std::string Path() const;  // "Root/child/…", for messages

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Deferred: the object stays alive and findable until the end of the current frame.
  void Destroy();
  bool destroyRequested() const { return destroyRequested_; }

  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  void SetDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }

  // Pivot position in world units (origin at the screen centre, 10 units = screen height).
  Vec3 position() const;
  void SetPosition(Vec3 world);

  World& world() const { return *world_; }
  Lifetime& lifetime() { return lifetime_; }
  // Engine-internal: sets the own flag without delivering hooks (templates are built inactive).
  void SetActiveFlagSilently(bool active);
  uint64_t serial() const { return serial_; }  // creation order, unique for the process

 private:
  friend class World;
  friend class Component;
  Object(World* world, std::string name);
  Component* Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);
  void Reconcile();
  void RefreshHierarchyFlag();
  void CollectDestroy();

  World* world_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool dontDestroyOnLoad_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_;
  Lifetime lifetime_;
  uint64_t serial_;
};

}  // namespace engine

#include "engine/component.h"

namespace engine {
template <class T>
T* Object::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
  return nullptr;
}
template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  Attach(std::move(c));
  return raw;
}
template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
  for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}
}  // namespace engine
