// The per-world clock of animators and particle systems: one frame system per world that advances
// them in the animation phase and tells the world whether anything still moves.
#pragma once

#include <vector>

#include "engine/world.h"

namespace engine {

class Animator;
class ParticleSystem;

// Created on the first animator or particle system of a world that starts playing, registered with
// that world, and dropped again once its last member is gone. Members join when they first play
// and leave when they are destroyed; whether they are active is asked every frame.
class MediaSystem final : public FrameSystem {
 public:
  static MediaSystem& Of(World& world);
  static MediaSystem* Find(const World& world);  // null while the world has no member yet

  void Add(Animator* a);
  void Remove(Animator* a);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);

  // Something started moving: the idle loop must keep stepping frames from now on.
  void Wake();
  // True while the members are being advanced; a clip started now begins with the next frame.
  bool advancing() const { return advancing_; }

  void AnimatePhase(World& world) override;

  // The last pass moved looping particle systems only (no animator, no one-shot effect): ambient
  // motion such as falling snow, which the windowed loop draws at a lower rate than the motion of
  // the game itself and lets come to rest when nobody touches the screen.
  bool onlyAmbientMoved() const { return onlyAmbientMoved_; }

  size_t memberCount() const;

  MediaSystem(const MediaSystem&) = delete;
  MediaSystem& operator=(const MediaSystem&) = delete;
  ~MediaSystem() override;

 private:
  explicit MediaSystem(World& world) : world_(world) {}
  void Compact();
  void DropIfEmpty();

  World& world_;
  std::vector<Animator*> animators_;        // join order; null once removed during a pass
  std::vector<ParticleSystem*> particles_;  // likewise
  bool advancing_ = false;
  bool removedWhileAdvancing_ = false;
  bool onlyAmbientMoved_ = false;
};

}  // namespace engine
