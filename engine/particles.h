// Particle systems: bursts and streams of sprites with lifetime, speed, gravity, drag, colour and size
// over life, simulated in the animation phase from a fixed pool and drawn through the graphic walk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphic.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace engine {

// A value picked uniformly between min and max for each particle; a single number in templates.
struct FloatRange {
  float min = 0, max = 0;
};

struct ParticleBurst {
  float t = 0;  // seconds into the emission cycle
  int count = 0;
};

struct ColorKey {
  float t = 0;  // 0..1 of a particle's life
  Color color;
};

struct CurveKey {
  float t = 0;  // 0..1 of a particle's life
  float value = 1;
};

enum class EmitShape { Point, Circle, Box };
// Local: particles move with the system's object. World: once emitted they stay where they are in
// the space of the object's parent (the scene for a root object) while the object moves on.
enum class SimulationSpace { Local, World };

struct ParticleSettings {
  float duration = 1;  // one emission cycle, seconds
  bool loop = false;
  bool playOnAwake = true;  // plays whenever the object becomes active
  bool prewarm = false;     // looping only: starts as if it had already run a while
  int maxParticles = 100;   // pool size; emission beyond it is dropped
  float rate = 0;           // particles per second over the cycle
  std::vector<ParticleBurst> bursts;
  FloatRange lifetime{1, 1};         // seconds
  FloatRange startSpeed{1, 1};       // units per second
  FloatRange startSize{1, 1};        // units (width; the height follows the sprite's aspect)
  FloatRange startRotation{0, 0};    // degrees, counter-clockwise
  FloatRange angularVelocity{0, 0};  // degrees per second
  Color startColor;
  float directionAngle = 90;            // degrees from +x, counter-clockwise (90: up)
  float spread = 360;                   // full width of the cone of directions, degrees
  float gravity = 0;                    // units per second², pulling towards -y
  float drag = 0;                       // per second: speed × e^(−drag·t)
  std::vector<ColorKey> colorOverLife;  // multiplies startColor; none: unchanged
  std::vector<CurveKey> sizeOverLife;   // multiplies the size; none: unchanged
  EmitShape shape = EmitShape::Point;
  float radius = 0;    // circle
  Vec2 boxSize{0, 0};  // box, centred on the object
  SimulationSpace space = SimulationSpace::Local;
  bool unscaledTime = false;  // runs on real time: a paused game does not freeze it (the tap burst)
};

// A particle is drawn at one of a ladder of sizes (whole pixels below kParticleSnapFrom, steps of
// 2^(1/kParticleSizeSteps) above): a shrinking or growing spark then asks for a few pictures the
// renderer keeps, copied as they are, instead of a new raster or a stretched one every frame. Steps
// of 6 % on something that lives a second and tumbles are not seen.
constexpr float kParticleSnapFrom = 16;
constexpr float kParticleSizeSteps = 12;
float SnapParticleSize(float px);

// Interpolated values of the over-life curves, held beyond their first and last keys.
Color SampleGradient(const std::vector<ColorKey>& keys, float t);
float SampleCurve(const std::vector<CurveKey>& keys, float t);

class ParticleSystem : public Graphic {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  const ParticleSettings& settings() const { return settings_; }
  // Replaces the settings; a smaller pool keeps as many live particles as fit.
  void SetSettings(ParticleSettings settings);

  // Restarts the emission cycle (bursts fire again) and keeps the particles already flying, so a
  // repeated tap bursts again. A looping prewarmed system starting from rest fills up first.
  void Play();
  // Ends the emission; the particles in flight live out their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Emits n particles now, playing or not.
  void Emit(int n);
  bool isEmitting() const { return emitting_; }
  bool IsAlive() const { return emitting_ || count_ > 0; }
  int particleCount() const { return count_; }

  // Per-system generator; seeded from the engine generator when the system wakes.
  void SetSeed(uint64_t seed);

  void SetSprite(std::shared_ptr<const Sprite> sprite);
  const Sprite* sprite() const { return sprite_.get(); }

  // Position of a live particle (0 ≤ i < particleCount()) in the simulation space.
  Vec2 ParticlePosition(int i) const { return pool_[static_cast<size_t>(i)].pos; }

  void Draw(platform::DrawList& out, const Placement& where) override;
  // Particles never take the pointer: a tap effect must not swallow the tap after it.
  bool HitTest(Vec2, const Rect&) const override { return false; }

  // {"sprite": "atlas/sprite", "duration": 1, "loop": false, "playOnAwake": true, "prewarm": false,
  //  "maxParticles": 100, "rate": 0, "bursts": [[0, 12]], "lifetime": [0.4, 0.8], "startSpeed": [2, 4],
  //  "startSize": [0.1, 0.2], "startRotation": [0, 360], "angularVelocity": [-90, 90],
  //  "startColor": "#ffffff", "direction": {"angle": 90, "spread": 360}, "gravity": 9.8, "drag": 0,
  //  "colorOverLife": [[0, "#ffffffff"], [1, "#ffffff00"]], "sizeOverLife": [[0, 1], [1, 0.2]],
  //  "shape": {"type": "circle", "radius": 0.2} | {"type": "box", "size": [w, h]} | {"type": "point"},
  //  "space": "local" | "world", "unscaledTime": false}
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

  // Engine-internal: one animation phase of `dt` seconds of game time.
  void Simulate(float dt);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1;
    float size = 1, rotation = 0, spin = 0;
  };
  void Step(float dt);  // ages, moves and emits
  void Spawn(int n);
  void EmitOver(double from, double to, bool closedEnd);
  void SeedFromEngine();
  float Uniform();  // 0..1
  float Pick(FloatRange r) { return r.min + (r.max - r.min) * Uniform(); }
  Affine OwnTransform() const;  // own local space → the parent's, for world-space particles
  void ResolveSprite();
  void Join();
  void Leave();

  ParticleSettings settings_;
  std::vector<Particle> pool_;  // sized to maxParticles; the first count_ are alive
  int count_ = 0;
  bool emitting_ = false;
  double cycleTime_ = 0;
  double rateCarry_ = 0;  // fractional particles owed by the rate
  uint64_t rng_ = 0;
  bool seeded_ = false;
  std::string spriteName_;  // resolved on first draw when the resources were not at hand
  std::shared_ptr<const Sprite> sprite_;
  bool spriteMissingReported_ = false;
  bool joined_ = false;
};

}  // namespace engine
