// The world: scene roots, the frame loop in its fixed order, time, routines, delayed calls and
// end-of-frame destruction. One world is current at a time; game code reaches it through Current().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace platform {
class AudioDevice;
}

namespace engine {

class Component;
class Resources;

struct Time {
  double time = 0;  // game time in seconds (scaled)
  double unscaledTime = 0;
  float deltaTime = 0;  // duration of the current frame (scaled)
  float unscaledDeltaTime = 0;
  float timeScale = 1;  // 0 while the game is paused (World::SetPaused)
  long long frameCount = 0;
  int targetFrameRate = 60;
  int sleepTimeout = -1;  // -1: the screen never sleeps
  // Speed of looping particle systems (snow, sparkles), 0 to 1. The windowed loop eases it to 0
  // when a screen has been left alone, so that a screen at rest draws nothing new; at 0 they hold
  // still and no longer keep the frame loop awake.
  float ambientPace = 1;
};

// Why the game stands still. Each holds on its own: a pause the player asked for outlasts a focus
// regained meanwhile, and the other way round.
enum class PauseReason : uint8_t { Focus = 1, Game = 2 };

// Pointer state as game code polls it (the tap effect asks whether the button went down this frame).
struct PointerState {
  Vec2 position;  // output pixels, y down
  bool held = false;
  bool downThisFrame = false;
  bool upThisFrame = false;
};

struct PointerEvent {
  enum class Type { Down, Up, Move } type = Type::Down;
  Vec2 position;  // output pixels, y down
  int pointerId = 0;
};

// Systems that are not components but tick in a fixed phase of the frame (input routing, animators,
// particles, audio). Registered by the engine modules that own them.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void RouteInput(World&, const std::vector<PointerEvent>&) {}
  virtual void AnimatePhase(World&) {}
  virtual void LatePhase(World&) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  static World& Get();  // Current(), which must exist

  // ---- objects ----
  Object* CreateObject(std::string name, Object* parent = nullptr);
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // By name ("Del") or by path from anywhere ("Map/img_mask": an object named img_mask whose parent is
  // named Map). Sees inactive objects too, so a board root hidden for the other game mode is still
  // found; the first match in depth-first scene order wins.
  Object* Find(std::string_view path) const;
  // Only objects active in the hierarchy (scene loader's world objects).
  Object* FindActive(std::string_view name) const;
  // Destroys every root object that is not marked to survive scene loads (deferred like Destroy).
  void DestroySceneObjects();

  // ---- frame ----
  // One frame: input, Start/Update of every component in creation order, routines whose wait is over,
  // delayed calls, animators, end-of-frame destruction. Rendering is the caller's.
  void Step(float dt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // While any reason holds, game time stands still (time scale 0: routines waiting on seconds,
  // delayed calls, per-frame motion and animators on game time) and so does every sound of the
  // audio device. Animators and particle systems marked for real time go on.
  void SetPaused(PauseReason reason, bool paused);
  bool IsPaused(PauseReason reason) const { return (pauseReasons_ & static_cast<uint8_t>(reason)) != 0; }
  bool paused() const { return pauseReasons_ != 0; }
  void QueuePointer(PointerEvent e) { pointerQueue_.push_back(e); }
  const PointerState& pointer() const { return pointer_; }

  // Screen in output pixels; the camera shows 10 world units of height, origin at the screen centre.
  void SetScreenSize(int w, int h);
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  Vec2 ScreenToWorld(Vec2 px) const;
  Vec2 WorldToScreen(Vec2 world) const;
  float PixelsPerWorldUnit() const { return screenH_ / 10.0f; }

  // True when something may have changed the picture since the last call (any frame with work in it).
  bool TakeDirty();
  void MarkDirty() { dirty_ = true; }
  // Seconds until the next routine wait, delayed call or asked-for wake could fire; <0 when none
  // is pending.
  double NextTimedWake() const;
  // For a component that times something itself in Update (a countdown adding up deltaTime): it
  // needs a frame within `seconds` of game time, or an idle loop would sleep through its moment.
  // Asked again every frame for as long as the timing runs.
  void WakeWithin(double seconds);
  bool HasPerFrameWork() const;  // conditions waited on, animators or particles running

  // ---- services ----
  // The world's own instance of a frame system, created and installed on first use (animators,
  // particles, scene loading, input routing each keep their per-world state this way).
  template <class T>
  T& System() {
    for (auto& s : ownedSystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto p = std::make_unique<T>();
    T& ref = *p;
    ownedSystems_.push_back(std::move(p));
    systems_.push_back(&ref);
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (auto& s : ownedSystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  void AddSystem(FrameSystem* s) { systems_.push_back(s); }
  void RemoveSystem(FrameSystem* s);
  Resources* resources() const { return resources_; }
  void SetResources(Resources* r) { resources_ = r; }
  platform::AudioDevice* audio() const { return audio_; }
  void SetAudio(platform::AudioDevice* a) { audio_ = a; }
  void SetAnimating(bool any) { animating_ = any; }

  // ---- used by Object/Component ----
  void RegisterComponent(Component* c);
  void RequestDestroy(Object* o);
  void RequestDestroy(Component* c);
  void StartRoutine(Component* owner, Routine routine);
  void StopRoutines(Component* owner);
  int CountRoutines(const Component* owner) const;
  void AddInvoke(Component* owner, std::string name, float delay, std::function<void()> fn);
  void CancelInvoke(const Component* owner, std::string_view name);  // empty name: all
  bool IsInvoking(const Component* owner, std::string_view name) const;
  uint64_t NextSerial() { return ++serial_; }
  void AdoptRoot(std::unique_ptr<Object> o, int index);
  std::unique_ptr<Object> ReleaseRoot(Object* o);
  bool stepping() const { return stepping_; }

  // Runs a routine task once: used by StartRoutine and the scheduler.
  void ResumeTask(RoutineTask* t);

 private:
  void RunRoutines();
  void RunInvokes();
  void FlushDestroy();
  void RetireComponent(Component* c);
  void ReapTasks();

  Time time_;
  PointerState pointer_;
  std::vector<PointerEvent> pointerQueue_;
  std::vector<PointerEvent> pointerScratch_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> components_;  // creation order; null once destroyed
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  struct InvokeEntry;
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
  std::vector<FrameSystem*> systems_;
  std::vector<std::unique_ptr<FrameSystem>> ownedSystems_;
  Resources* resources_ = nullptr;
  platform::AudioDevice* audio_ = nullptr;
  int screenW_ = 1440, screenH_ = 2560;
  bool dirty_ = true;
  double askedWake_ = -1;  // game time of the nearest wake asked for since the last Step, <0: none
  bool animating_ = false;
  bool stepping_ = false;
  uint8_t pauseReasons_ = 0;  // PauseReason bits
  uint64_t serial_ = 0;
  World* previous_ = nullptr;
};

// What a routine task holds: its owner, the top routine, and the frame it waits on.
struct RoutineTask {
  Ref<Component> owner;
  Component* ownerRaw = nullptr;
  Routine top;
  coro::coroutine_handle<> resumePoint;  // innermost suspended routine
  RoutineWait wait;
  bool running = false;
  bool killed = false;
  World* world = nullptr;
};

}  // namespace engine
