// Scene object tree: activation, re-parenting, sibling order, path look-ups and deferred destruction.
#include "engine/object.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

// Keeps the object tree, its cached active flags and the components' hooks in step. A parent owns
// its children through children_, while the world owns the roots, so every move hands over a
// unique_ptr. SetActive and SetParent note the old hierarchy state, make their change and call
// PropagateActive, which refreshes the flags and lets Reconcile deliver Awake, OnEnable or
// OnDisable. Attach does the same for one new component, and Destroy only files a request with the
// world.
Object::Object(World* world, std::string name) : world_(world), name_(std::move(name)), serial_(world->NextSerial()) {}

Object::~Object() {
  // Children first, so that a component's OnDestroy still sees its parent alive.
  children_.clear();
  // Cleared by hand because member destruction runs in reverse order of declaration and would drop
  // components_ before children_.
  components_.clear();
  lifetime_.Expire();
}

// Works from the top down: a child's flag is computed from its parent's cached one, which must
// already be current.
void Object::RefreshHierarchyFlag() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (auto& ch : children_) ch->RefreshHierarchyFlag();
}

void Object::SetActiveFlagSilently(bool active) {
  activeSelf_ = active;
  RefreshHierarchyFlag();
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Taken before the change for PropagateActive to compare with. Under an inactive parent it is
  // false before and after, so no hook runs.
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  world_->MarkDirty();
  PropagateActive(was);
}

// The cached hierarchy flags of the whole subtree are brought up to date first, so that every hook
// sees the final state; then each component is reconciled with its object's state. Reconciling is
// idempotent, so a hook that changes the tree again cannot make a component hear a hook twice.
void Object::PropagateActive(bool wasActive) {
  RefreshHierarchyFlag();
  // Descendants depend on this flag and their own, so if this one is unchanged theirs are too.
  if (activeInHierarchy_ == wasActive) return;
  Reconcile();
}

void Object::Reconcile() {
  bool now = activeInHierarchy_;
  // Snapshot: hooks may add components or children.
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || c->destroyed_) continue;
    if (now) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // Awake may have disabled the component or deactivated the object, so the state is read
      // again; enabledCalled_ is set before the hook so that a nested pass does not repeat it.
      if (ref && c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
    } else {
      // Done for every component, even one that never heard OnEnable.
      world_->StopRoutines(c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  std::vector<Ref<Object>> kids;
  kids.reserve(children_.size());
  for (auto& ch : children_) kids.emplace_back(ch.get());
  // Children that are inactive on their own were inactive before and after.
  for (auto& k : kids)
    if (Object* o = k.get(); o && o->activeSelf_ && o->parent_ == this) o->Reconcile();
}

// `index` counts the siblings after this object has been taken out: moving A in [A, B, C] to index
// 1 gives [B, A, C].
void Object::SetParent(Object* parent, int index) {
  if (parent == this) return;
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  bool was = activeInHierarchy_;
  std::unique_ptr<Object> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    // Ownership must leave the slot before the erase, or the erase would destroy this object.
    self = std::move(*it);
    sib.erase(it);
  } else {
    self = world_->ReleaseRoot(this);
  }
  // Has to be set before PropagateActive, which derives the new flag from parent_.
  parent_ = parent;
  if (parent) {
    auto& sib = parent->children_;
    if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
    sib.insert(sib.begin() + index, std::move(self));
  } else {
    world_->AdoptRoot(std::move(self), index);
  }
  world_->MarkDirty();
  PropagateActive(was);
}

int Object::SiblingIndex() const {
  const auto& sib = parent_ ? parent_->children_ : world_->roots();
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Object::SetSiblingIndex(int index) {
  auto move = [&](std::vector<std::unique_ptr<Object>>& sib) {
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    if (it == sib.end()) return;
    auto self = std::move(*it);
    sib.erase(it);
    if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
    sib.insert(sib.begin() + index, std::move(self));
  };
  if (parent_) {
    move(parent_->children_);
  } else {
    auto self = world_->ReleaseRoot(this);
    world_->AdoptRoot(std::move(self), index);
  }
  world_->MarkDirty();
}

// Empty segments are skipped, so "a//b" equals "a/b", and ".." above a root gives null.
Object* Object::Find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      cur = cur->parent_;
      continue;
    }
    const Object* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name_ == seg) {
        next = ch.get();
        break;
      }
    // The first child of that name is final: if it lacks the rest of the path the result is null,
    // even when a later namesake has it.
    cur = next;
  }
  return const_cast<Object*>(cur);
}

// For "img_box/btn_yes" the own name must be btn_yes and the parent's img_box; ancestors above
// that are not looked at. An empty path matches.
bool Object::MatchesPathFromEnd(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    size_t slash = path.rfind('/');
    std::string_view seg = slash == std::string_view::npos ? path : path.substr(slash + 1);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    if (!cur || cur->name_ != seg) return false;
    cur = cur->parent_;
  }
  return true;
}

std::string Object::Path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

Component* Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  world_->RegisterComponent(raw);
  world_->MarkDirty();
  if (activeInHierarchy()) {
    // On an inactive object this is left to Reconcile, which wakes the component when the object
    // first becomes active.
    raw->awoken_ = true;
    raw->Awake();
    if (!raw->destroyed_ && raw->enabled_ && activeInHierarchy() && !raw->enabledCalled_) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
    }
  }
  return raw;
}

void Object::Destroy() {
  if (destroyRequested_) return;
  destroyRequested_ = true;
  world_->RequestDestroy(this);
}

}  // namespace engine
