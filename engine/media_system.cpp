// Per-world clock of animators and particle systems.
#include "engine/media_system.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/animator.h"
#include "engine/particles.h"

namespace engine {

namespace {
// Keyed by world; an entry lives from the first member's first play until its last member is gone,
// which is at the latest while the world destroys its objects, so no entry outlives its world.
std::unordered_map<const World*, std::unique_ptr<MediaSystem>>& Systems() {
  static std::unordered_map<const World*, std::unique_ptr<MediaSystem>> systems;
  return systems;
}
}  // namespace

MediaSystem& MediaSystem::Of(World& world) {
  auto& slot = Systems()[&world];
  if (!slot) {
    slot.reset(new MediaSystem(world));
    world.AddSystem(slot.get());
  }
  return *slot;
}

MediaSystem* MediaSystem::Find(const World& world) {
  auto it = Systems().find(&world);
  return it == Systems().end() ? nullptr : it->second.get();
}

MediaSystem::~MediaSystem() = default;

size_t MediaSystem::memberCount() const {
  auto live = [](auto* p) { return p != nullptr; };
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), live) +
                             std::count_if(particles_.begin(), particles_.end(), live));
}

void MediaSystem::Add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void MediaSystem::Add(ParticleSystem* p) {
  if (std::find(particles_.begin(), particles_.end(), p) == particles_.end()) particles_.push_back(p);
}

void MediaSystem::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  *it = nullptr;
  removedWhileAdvancing_ |= advancing_;
  if (!advancing_) {
    Compact();
    DropIfEmpty();  // may delete this: nothing may follow
  }
}

void MediaSystem::Remove(ParticleSystem* p) {
  auto it = std::find(particles_.begin(), particles_.end(), p);
  if (it == particles_.end()) return;
  *it = nullptr;
  removedWhileAdvancing_ |= advancing_;
  if (!advancing_) {
    Compact();
    DropIfEmpty();  // may delete this: nothing may follow
  }
}

void MediaSystem::Wake() {
  onlyAmbientMoved_ = false;
  world_.SetAnimating(true);
  world_.MarkDirty();
}

void MediaSystem::Compact() {
  std::erase(animators_, nullptr);
  std::erase(particles_, nullptr);
  removedWhileAdvancing_ = false;
}

void MediaSystem::DropIfEmpty() {
  if (advancing_ || !animators_.empty() || !particles_.empty()) return;
  World& world = world_;
  world.RemoveSystem(this);
  world.SetAnimating(false);
  Systems().erase(&world);  // deletes this
}

void MediaSystem::AnimatePhase(World& world) {
  const float gameDt = world.time().deltaTime;
  const float realDt = world.time().unscaledDeltaTime;
  advancing_ = true;
  // Indices, not iterators: an animation event may start animators that join during the pass.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]) a->Advance(a->unscaledTime ? realDt : gameDt);
  const float pace = std::clamp(world.time().ambientPace, 0.0f, 1.0f);
  for (size_t i = 0; i < particles_.size(); ++i)
    if (ParticleSystem* p = particles_[i]) {
      const float dt = p->settings().unscaledTime ? realDt : gameDt;
      if (!p->settings().loop)
        p->Simulate(dt);
      else if (pace > 0)
        p->Simulate(dt * pace);
    }

  bool animating = false, effects = false, ambient = false;
  for (Animator* a : animators_) animating = animating || (a && a->IsPlaying() && a->isActiveAndEnabled());
  for (ParticleSystem* p : particles_) {
    if (!p || !p->IsAlive() || !p->isActiveAndEnabled()) continue;
    if (!p->settings().loop)
      effects = true;
    else if (pace > 0)
      ambient = true;  // held still, it draws the same picture every frame
  }
  const bool busy = animating || effects || ambient;
  onlyAmbientMoved_ = ambient && !animating && !effects;
  advancing_ = false;
  if (removedWhileAdvancing_) Compact();
  world.SetAnimating(busy);
  if (busy) world.MarkDirty();
  DropIfEmpty();  // may delete this: nothing may follow
}

}  // namespace engine
