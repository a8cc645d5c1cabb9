// The frame loop: input, Start/Update, routines, delayed calls, animators, end-of-frame destruction.
#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/component.h"
#include "engine/log.h"
#include "platform/backend.h"

namespace engine {

namespace {
// The world that Current and Get return. Each World remembers the one it displaced in previous_,
// so worlds can nest.
World* g_current = nullptr;
// Waits are compared in game time that is a sum of frame durations; allow for rounding so that
// six frames of 1/60 s do end a 0.1 s wait.
constexpr double kTimeEpsilon = 1e-4;
}  // namespace

// One delayed call. `owner` is only compared by address, while `ref` tells whether the component
// still exists. `done` marks an entry for removal, so that cancelling during RunInvokes doesn't
// shift the list.
struct World::InvokeEntry {
  Component* owner = nullptr;
  Ref<Component> ref;
  std::string name;
  double due = 0;
  long long frame = 0;
  std::function<void()> fn;
  bool done = false;
};

World::World() : previous_(g_current) {
  g_current = this;
}

// Routines are killed first so that none resumes during teardown, then the objects go through the
// normal destruction with its hooks. The current-world pointer is handed back only if this world
// still holds it.
World::~World() {
  for (auto& t : tasks_) t->killed = true;
  for (auto& r : roots_) r->Destroy();
  FlushDestroy();
  ReapTasks();
  roots_.clear();
  if (g_current == this) g_current = previous_;
}

World* World::Current() {
  return g_current;
}
// Requires a current world; callers that may run without one use Current and test for null.
World& World::Get() {
  return *g_current;
}

// The parent, or the root list, owns the new object; the returned pointer is only borrowed.
Object* World::CreateObject(std::string name, Object* parent) {
  std::unique_ptr<Object> o(new Object(this, std::move(name)));
  Object* raw = o.get();
  if (parent) {
    // A new object has no components yet, so joining the parent needs no hooks.
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(o));
  } else {
    roots_.push_back(std::move(o));
  }
  dirty_ = true;
  return raw;
}

namespace {
// Depth-first search, parents before children and siblings in order, returning the first match.
// With activeOnly an inactive object hides its whole subtree.
Object* FindIn(Object* o, std::string_view path, bool absolute, bool activeOnly) {
  if (activeOnly && !o->activeInHierarchy()) return nullptr;
  if (o->MatchesPathFromEnd(path)) {
    if (!absolute) return o;
    // Absolute: the first segment must be a root.
    size_t segs = static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
    const Object* top = o;
    // Climbs one parent per slash: for "a/b" a match on b climbs once to a, which must then have
    // no parent.
    for (size_t i = 0; i < segs && top; ++i) top = top->parent();
    if (top && !top->parent()) return o;
  }
  for (auto& ch : o->children())
    if (Object* f = FindIn(ch.get(), path, absolute, activeOnly)) return f;
  return nullptr;
}
}  // namespace

// A leading slash ties the path to a root; otherwise it may match at any depth. Inactive objects
// are found too, and an empty path finds nothing.
Object* World::Find(std::string_view path) const {
  bool absolute = !path.empty() && path[0] == '/';
  if (absolute) path.remove_prefix(1);
  if (path.empty()) return nullptr;
  for (auto& r : roots_)
    if (Object* f = FindIn(r.get(), path, absolute, false)) return f;
  return nullptr;
}

Object* World::FindActive(std::string_view name) const {
  for (auto& r : roots_)
    if (Object* f = FindIn(r.get(), name, false, true)) return f;
  return nullptr;
}

void World::DestroySceneObjects() {
  for (auto& r : roots_)
    if (!r->dontDestroyOnLoad()) r->Destroy();
}

// An index outside the list, such as -1, appends the object as the last root.
void World::AdoptRoot(std::unique_ptr<Object> o, int index) {
  if (index < 0 || index > static_cast<int>(roots_.size())) index = static_cast<int>(roots_.size());
  roots_.insert(roots_.begin() + index, std::move(o));
}

// Hands ownership to the caller, who must keep the pointer or the object dies with it. Null means
// the object is not a root.
std::unique_ptr<Object> World::ReleaseRoot(Object* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == o; });
  if (it == roots_.end()) return nullptr;
  auto self = std::move(*it);
  roots_.erase(it);
  return self;
}

void World::RemoveSystem(FrameSystem* s) {
  std::erase(systems_, s);
}

// The position in this list decides the order of Start and Update.
void World::RegisterComponent(Component* c) {
  components_.push_back(c);
}

// Only queues the request; FlushDestroy does the work, so the object survives until then.
void World::RequestDestroy(Object* o) {
  destroyQueue_.push_back(o);
}
void World::RequestDestroy(Component* c) {
  destroyComponentQueue_.push_back(c);
}

void World::SetScreenSize(int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (w != screenW_ || h != screenH_) dirty_ = true;
  screenW_ = w;
  screenH_ = h;
}

// Moves the origin to the screen's centre and turns y upwards. On an 800x600 screen at 100 pixels
// per unit, pixel (500, 100) becomes (1, 2); WorldToScreen reverses this.
Vec2 World::ScreenToWorld(Vec2 px) const {
  float ppu = PixelsPerWorldUnit();
  return {(px.x - screenW_ * 0.5f) / ppu, (screenH_ * 0.5f - px.y) / ppu};
}

Vec2 World::WorldToScreen(Vec2 w) const {
  float ppu = PixelsPerWorldUnit();
  return {screenW_ * 0.5f + w.x * ppu, screenH_ * 0.5f - w.y * ppu};
}

// Reads and clears the flag in one step, so each change is reported once.
bool World::TakeDirty() {
  return std::exchange(dirty_, false);
}

// Each reason holds its own bit, and time and audio react only when the mask changes between zero
// and nonzero. With two reasons set, clearing one leaves the game paused.
void World::SetPaused(PauseReason reason, bool paused) {
  const bool was = pauseReasons_ != 0;
  const auto bit = static_cast<uint8_t>(reason);
  pauseReasons_ = paused ? (pauseReasons_ | bit) : (pauseReasons_ & ~bit);
  const bool now = pauseReasons_ != 0;
  if (now == was) return;
  time_.timeScale = now ? 0.0f : 1.0f;
  if (audio_) audio_->PauseAll(now);
  dirty_ = true;
}

// ---------------------------------------------------------------- frame

void World::Step(float dt) {
  World* saved = g_current;
  g_current = this;
  stepping_ = true;
  if (!std::isfinite(dt) || dt < 0) dt = 0;  // one frame of NaN would make the clock NaN for good
  time_.unscaledDeltaTime = dt;
  // While paused, timeScale is 0, so game time stands still and timed waits and delayed calls with
  // it. Unscaled time and the frame count carry on.
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
  // Requests from WakeWithin last one frame, so whoever needs the wake must ask again.
  askedWake_ = -1;

  // Input.
  pointer_.downThisFrame = pointer_.upThisFrame = false;
  // Two buffers swapped every frame, so routing input allocates nothing in the steady state.
  std::vector<PointerEvent>& events = pointerScratch_;
  events.clear();
  events.swap(pointerQueue_);
  // Events are folded in order, so a press and release within one frame set both downThisFrame and
  // upThisFrame and leave `held` false.
  for (const auto& e : events) {
    pointer_.position = e.position;
    if (e.type == PointerEvent::Type::Down) {
      pointer_.held = true;
      pointer_.downThisFrame = true;
    } else if (e.type == PointerEvent::Type::Up) {
      pointer_.held = false;
      pointer_.upThisFrame = true;
    }
  }
  if (!events.empty()) dirty_ = true;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->RouteInput(*this, events);

  // Start, then Update, in creation order; components created during the loop wait for the next frame.
  size_t n = components_.size();
  // Walks by index because a Start may create components and make the vector reallocate.
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && !c->destroyed_ && !c->started_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }
  // A separate pass, so every Start due this frame has run before the first Update. If a later
  // component's Start enables an earlier one, that one starts next frame and isn't updated in this
  // one.
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && !c->destroyed_ && c->started_ && c->isActiveAndEnabled()) c->Update();
  }

  RunRoutines();
  RunInvokes();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AnimatePhase(*this);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LatePhase(*this);
  // Runs after all the phases, so objects destroyed during the frame stay in memory until its
  // hooks and systems have finished.
  FlushDestroy();
  ReapTasks();
  stepping_ = false;
  g_current = saved ? saved : this;
}

// ---------------------------------------------------------------- routines

void World::StartRoutine(Component* owner, Routine routine) {
  if (routine.done()) return;
  if (!owner || !owner->isActiveAndEnabled()) {
    // As engines do: a routine cannot start on an inactive object.
    Log::Error(fmt::format("routine not started: '{}' is inactive", owner ? owner->object().Path() : "?"));
    return;
  }
  auto t = std::make_unique<RoutineTask>();
  t->owner = owner;
  t->ownerRaw = owner;
  t->world = this;
  t->top = std::move(routine);
  t->top.handle().promise().task = t.get();
  t->resumePoint = t->top.handle();
  RoutineTask* raw = t.get();
  tasks_.push_back(std::move(t));
  ResumeTask(raw);
}

// The `running` flag stops a routine from resuming itself through a nested call. The resume point
// is cleared beforehand, and RunRoutines skips a task that has none.
void World::ResumeTask(RoutineTask* t) {
  if (t->killed || t->top.done() || t->running) return;
  t->running = true;
  auto h = t->resumePoint;
  t->resumePoint = {};
  h.resume();
  t->running = false;
  dirty_ = true;
}

// Only marks the tasks; ReapTasks frees them later, which lets a routine stop itself while it is
// running.
void World::StopRoutines(Component* owner) {
  for (auto& t : tasks_)
    if (t->ownerRaw == owner) t->killed = true;
}

int World::CountRoutines(const Component* owner) const {
  int n = 0;
  for (auto& t : tasks_)
    if (t->ownerRaw == owner && !t->killed && !t->top.done()) ++n;
  return n;
}

void World::RunRoutines() {
  // The count is fixed up front, so routines started during the pass, which have already had their
  // first run, are not visited again in it.
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineTask* t = tasks_[i].get();
    if (t->killed || t->top.done() || !t->resumePoint) continue;
    if (!t->owner) {
      t->killed = true;
      continue;
    }
    const RoutineWait& w = t->wait;
    // A wait stamped with frame 7 is first examined in frame 8, even if its time or condition is
    // already met.
    if (time_.frameCount <= w.frame) continue;
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::Kind::NextFrame:
        ready = true;
        break;
      case RoutineWait::Kind::Seconds:
        ready = time_.time + kTimeEpsilon >= w.until;
        break;
      case RoutineWait::Kind::Until:
        // A missing condition counts as met. The condition is outside code that may stop this very
        // task, hence the second look at `killed` below.
        ready = !w.condition || w.condition();
        break;
    }
    if (ready && !t->killed) ResumeTask(t);
  }
}

// A running task is kept even when killed, because destroying a coroutine frame that isn't
// suspended is undefined.
void World::ReapTasks() {
  std::erase_if(tasks_,
                [](const std::unique_ptr<RoutineTask>& t) { return !t->running && (t->killed || t->top.done()); });
}

// Seconds of game time until something is due, 0 for at once and -1 when nothing is waiting. At
// time 5, waits until 5.5 and 7 give 0.5.
double World::NextTimedWake() const {
  double best = -1;
  auto consider = [&](double at) {
    double d = std::max(0.0, at - time_.time);
    if (best < 0 || d < best) best = d;
  };
  for (auto& t : tasks_) {
    if (t->killed || t->top.done()) continue;
    if (t->wait.kind == RoutineWait::Kind::Seconds)
      consider(t->wait.until);
    else
      consider(time_.time);  // next frame or a condition: wake at once
  }
  for (auto& e : invokes_)
    if (!e.get()->done) consider(e->due);
  if (askedWake_ >= 0) consider(askedWake_);
  return best;
}

// Keeps the earliest request as an absolute time; negative delays count as 0.
void World::WakeWithin(double seconds) {
  double at = time_.time + std::max(0.0, seconds);
  if (askedWake_ < 0 || at < askedWake_) askedWake_ = at;
}

// Timed waits don't count, since NextTimedWake tells when those are due.
bool World::HasPerFrameWork() const {
  if (animating_) return true;
  for (auto& t : tasks_)
    if (!t->killed && !t->top.done() && t->wait.kind != RoutineWait::Kind::Seconds) return true;
  return false;
}

// ---------------------------------------------------------------- invokes

void World::AddInvoke(Component* owner, std::string name, float delay, std::function<void()> fn) {
  auto e = std::make_unique<InvokeEntry>();
  e->owner = owner;
  e->ref = owner;
  e->name = std::move(name);
  e->due = time_.time + std::max(0.0f, delay);
  e->frame = time_.frameCount;
  e->fn = std::move(fn);
  invokes_.push_back(std::move(e));
}

// An empty name cancels every call of the owner, as RetireComponent relies on.
void World::CancelInvoke(const Component* owner, std::string_view name) {
  for (auto& e : invokes_)
    if (e->owner == owner && (name.empty() || e->name == name)) e->done = true;
}

bool World::IsInvoking(const Component* owner, std::string_view name) const {
  for (auto& e : invokes_)
    if (!e->done && e->owner == owner && e->name == name) return true;
  return false;
}

void World::RunInvokes() {
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    InvokeEntry* e = invokes_[i].get();
    if (e->done) continue;
    if (!e->ref) {
      e->done = true;
      continue;
    }
    if (time_.frameCount <= e->frame || time_.time + kTimeEpsilon < e->due) continue;
    // Marked done and moved out before the call, so IsInvoking is already false inside it and the
    // function can schedule itself again under the same name. Entries added meanwhile lie beyond
    // `n` and wait.
    e->done = true;
    auto fn = std::move(e->fn);
    dirty_ = true;
    if (fn) fn();
  }
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeEntry>& e) { return e->done; });
}

// ---------------------------------------------------------------- destruction

namespace {
void CollectSubtree(Object* o, std::vector<Object*>& objs) {
  objs.push_back(o);
  for (auto& ch : o->children()) CollectSubtree(ch.get(), objs);
}
}  // namespace

// A component's last hooks: its routines and delayed calls end, then OnDisable and OnDestroy as due.
void World::RetireComponent(Component* c) {
  // Set first, so that the destroyed_ checks in FlushDestroy keep a component from being retired
  // twice. OnDisable runs only if enabledCalled_ is set, and OnDestroy only if the component had
  // awoken.
  c->destroyed_ = true;
  StopRoutines(c);
  CancelInvoke(c, {});
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
}

void World::FlushDestroy() {
  // Hooks may request further destruction, so this repeats until both queues are empty.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    dirty_ = true;
    // Components removed on their own.
    std::vector<Ref<Component>> comps;
    // Weak references rather than raw pointers: if a component was queued twice or freed by an
    // earlier hook, its entry reads as null and is skipped.
    for (Component* c : destroyComponentQueue_) comps.emplace_back(c);
    destroyComponentQueue_.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyed_) continue;
      RetireComponent(c);
      Object& o = c->object();
      // Leaves a null in place of the pointer; Step's loops tolerate nulls, and the last line of
      // this function sweeps them out.
      std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
      // Frees the component's finished routines while the component itself still exists.
      ReapTasks();
      auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == c; });
      if (it != o.components_.end()) o.components_.erase(it);
    }

    // Whole objects with their subtrees.
    std::vector<Ref<Object>> queue;
    for (Object* o : destroyQueue_) queue.emplace_back(o);
    destroyQueue_.clear();
    for (auto& r : queue) {
      Object* o = r.get();
      if (!o) continue;
      std::vector<Object*> objs;
      CollectSubtree(o, objs);
      std::vector<Component*> dying;
      for (Object* x : objs)
        for (auto& c : x->components_)
          if (!c->destroyed_) dying.push_back(c.get());
      // Taken before any hook runs, because a hook may free components further down the list.
      std::vector<Ref<Component>> dyingRefs(dying.begin(), dying.end());
      for (auto& cr : dyingRefs) {
        Component* c = cr.get();
        if (c && !c->destroyed_) RetireComponent(c);
      }
      if (!r) continue;  // a hook destroyed it already
      // The raw pointers must leave the update list before the subtree that owns the components is
      // freed.
      std::erase_if(components_, [](Component* c) { return c && c->destroyed_; });
      ReapTasks();
      std::unique_ptr<Object> owned;
      if (Object* p = o->parent()) {
        auto& sib = p->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& q) { return q.get() == o; });
        if (it != sib.end()) {
          // Ownership is taken out of the sibling list first, so the list is already consistent
          // when the object's destructor runs.
          owned = std::move(*it);
          sib.erase(it);
        }
      } else {
        owned = ReleaseRoot(o);
      }
      owned.reset();
    }
  }
  std::erase(components_, nullptr);
}

}  // namespace engine
