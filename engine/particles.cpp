// Particle systems: emission, simulation from a fixed pool, drawing, and the template fields.
#include "engine/particles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/media_system.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

namespace {
// Runs particle effects from a fixed pool in which the first count_ slots are the live particles.
// Load and SetSettings fix the configuration; Play and Emit join the world's MediaSystem and wake
// it, and its animation phase then calls Simulate. Step ages and moves the live particles, then
// has EmitOver turn the elapsed stretch of the cycle into Spawn calls. Draw only reads the pool
// and maps it to the screen. Random values come from the system's own rng_ state, seeded from the
// engine generator unless SetSeed was called first.
constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;
// Cycle time is a sum of frame durations; a one-second cycle must end in the 60th frame of 1/60 s.
constexpr double kTimeEpsilon = 1e-4;
constexpr int kPoolLimit = 10000;  // a typo in a template must not reserve gigabytes
// A prewarm over 5 seconds takes about 150 steps of this length.
constexpr float kPrewarmStep = 1.0f / 30;

// One step of the SplitMix64 generator. Only the constant is added to the state and the mixing
// works on a copy, so zero is as usable a seed as any other.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

// `keys` must be sorted by t, as SetSettings leaves them. No keys give opaque white, which changes
// nothing when multiplied in; outside the keys the end colours hold.
Color SampleGradient(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return {};
  if (t <= keys.front().t) return keys.front().color;
  if (t >= keys.back().t) return keys.back().color;
  // Finds the first key later than t. The two returns above leave t strictly inside the range, so
  // b is neither the first key nor the end and b - 1 exists. Two keys at the same t make a hard
  // step: from that t on, the later one counts.
  auto b = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ColorKey& k) { return v < k.t; });
  auto a = b - 1;
  float span = b->t - a->t;
  float w = span > 0 ? (t - a->t) / span : 1;
  const Color &x = a->color, &y = b->color;
  return {x.r + (y.r - x.r) * w, x.g + (y.g - x.g) * w, x.b + (y.b - x.b) * w, x.a + (y.a - x.a) * w};
}

// Same search as SampleGradient, with 1 as the neutral value for no keys. Keys (0, 1) and (1, 0)
// give 0.75 at t = 0.25.
float SampleCurve(const std::vector<CurveKey>& keys, float t) {
  if (keys.empty()) return 1;
  if (t <= keys.front().t) return keys.front().value;
  if (t >= keys.back().t) return keys.back().value;
  auto b = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.t; });
  auto a = b - 1;
  float span = b->t - a->t;
  return span > 0 ? a->value + (b->value - a->value) * (t - a->t) / span : b->value;
}

// ---------------------------------------------------------------- life cycle

ParticleSystem::ParticleSystem() {
  raycastTarget = false;
  // Spawn is limited by the pool's size, so it has to match the default settings even if Load
  // never runs.
  pool_.resize(static_cast<size_t>(settings_.maxParticles));
}

// MediaSystem holds plain pointers, so the system must be out of its list before the memory goes.
// After an OnDestroy this second Leave does nothing, thanks to joined_.
ParticleSystem::~ParticleSystem() {
  Leave();
}

void ParticleSystem::Awake() {
  if (!seeded_) SeedFromEngine();
}

// Drawn from the engine generator, so a seeded run gives the same particles every time.
void ParticleSystem::SeedFromEngine() {
  // Two statements fix the order of the two draws; inside one expression the compiler could choose
  // it, and a seeded run would no longer be repeatable.
  uint64_t hi = static_cast<uint64_t>(Random::Range(0, 1 << 30));
  uint64_t lo = static_cast<uint64_t>(Random::Range(0, 1 << 30));
  SetSeed(hi << 30 | lo);
}

void ParticleSystem::OnEnable() {
  if (settings_.playOnAwake) Play();
}

// Hidden with its object: nothing stays in flight to reappear later where it no longer belongs.
void ParticleSystem::OnDisable() {
  Stop(true);
}

void ParticleSystem::OnDestroy() {
  Leave();
}

void ParticleSystem::Join() {
  if (joined_) return;
  joined_ = true;
  MediaSystem::Of(world()).Add(this);
}

void ParticleSystem::Leave() {
  if (!joined_) return;
  joined_ = false;
  // Find rather than Of, so that leaving cannot create a new system for the world.
  if (MediaSystem* s = MediaSystem::Find(world())) s->Remove(this);
}

// Setting seeded_ also keeps Awake and Uniform from replacing this seed with one from the engine.
void ParticleSystem::SetSeed(uint64_t seed) {
  rng_ = seed;
  seeded_ = true;
}

float ParticleSystem::Uniform() {
  if (!seeded_) SeedFromEngine();
  // The top 24 bits over 2^24 fit a float exactly, so the result lies in [0, 1) and rounding
  // cannot lift it to 1.
  return static_cast<float>(SplitMix(rng_) >> 40) / static_cast<float>(1u << 24);
}

// Brings any settings into the form the rest of the code relies on: ordered ranges, sorted keys,
// non-negative rate and drag, and a pool of exactly maxParticles slots. It can be called while
// particles are in flight.
void ParticleSystem::SetSettings(ParticleSettings s) {
  // Must precede the resize below, where a negative count would turn into a huge size_t.
  s.maxParticles = std::clamp(s.maxParticles, 0, kPoolLimit);
  s.duration = std::max(0.0f, s.duration);
  if (s.loop && s.duration <= 0) s.loop = false;  // a cycle of no time would never end
  for (FloatRange* r : {&s.lifetime, &s.startSpeed, &s.startSize, &s.startRotation, &s.angularVelocity})
    if (r->min > r->max) std::swap(r->min, r->max);
  // Draw divides age by life, so a life of zero must not get through: a lifetime of [0, 0] becomes
  // 0.001 at both ends.
  s.lifetime.min = std::max(s.lifetime.min, 1e-3f);
  s.lifetime.max = std::max(s.lifetime.max, s.lifetime.min);
  s.rate = std::max(0.0f, s.rate);
  s.drag = std::max(0.0f, s.drag);
  auto byT = [](const auto& a, const auto& b) { return a.t < b.t; };
  // EmitOver stops at the first burst that is too late and the samplers search by halves, so all
  // three lists need to be in time order. The stable sort keeps keys of equal t as written, which
  // decides the direction of a hard step.
  std::stable_sort(s.bursts.begin(), s.bursts.end(), byT);
  std::stable_sort(s.colorOverLife.begin(), s.colorOverLife.end(), byT);
  std::stable_sort(s.sizeOverLife.begin(), s.sizeOverLife.end(), byT);
  settings_ = std::move(s);
  pool_.resize(static_cast<size_t>(settings_.maxParticles));
  // count_ may not exceed the pool; when it shrinks, the particles in the cut slots are dropped.
  count_ = std::min(count_, settings_.maxParticles);
}

void ParticleSystem::SetSprite(std::shared_ptr<const Sprite> sprite) {
  sprite_ = std::move(sprite);
  // Without this, setting a null sprite would let ResolveSprite bring the old named one back.
  spriteName_.clear();
  spriteMissingReported_ = false;
}

void ParticleSystem::ResolveSprite() {
  if (sprite_ || spriteName_.empty() || spriteMissingReported_) return;
  Resources* res = world().resources();
  if (!res) return;  // a bare test world: keep the name, try again on the next draw
  sprite_ = res->LoadSprite(spriteName_);
  if (!sprite_) {
    spriteMissingReported_ = true;  // one message, not one per frame
    Log::Error(fmt::format("particle sprite '{}' not found for '{}'; check the atlas and sprite names", spriteName_,
                           object().Path()));
  }
}

// ---------------------------------------------------------------- playing

void ParticleSystem::Play() {
  Join();
  // A Play during emission restarts the cycle without prewarming again; particles in flight stay
  // in either case.
  const bool fromRest = !emitting_;
  emitting_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  if (fromRest && settings_.loop && settings_.prewarm) {
    // Long enough for the first particles to have died: the picture is already the steady one.
    const double span = std::max(settings_.duration, settings_.lifetime.max);
    // Calls Step directly because Simulate does nothing on an inactive object. With duration 2 and
    // a longest life of 5, the span is 5 seconds.
    for (double t = 0; t < span; t += kPrewarmStep) Step(kPrewarmStep);
  }
  MediaSystem::Of(world()).Wake();
}

// Without `clear` only the emission ends, and the particles in flight live out their time.
void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  if (count_ > 0) world().MarkDirty();
  count_ = 0;
}

// Works without Play: emitting_ is not touched, so just these particles appear, and Step carries
// them to their end.
void ParticleSystem::Emit(int n) {
  if (n <= 0) return;
  Join();
  Spawn(n);
  MediaSystem::Of(world()).Wake();
}

void ParticleSystem::Simulate(float dt) {
  if (!isActiveAndEnabled() || !IsAlive()) return;
  Step(dt);
  world().MarkDirty();
}

void ParticleSystem::Step(float dt) {
  // Written as a negation so that a NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  // Exponential decay makes drag independent of the frame rate: two steps of dt / 2 slow a
  // particle as much as one of dt. Drag 2 over 0.5 s leaves about 37% of the speed.
  const float dragFactor = settings_.drag > 0 ? std::exp(-settings_.drag * dt) : 1.0f;
  const float fall = settings_.gravity * dt;
  for (int i = 0; i < count_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // i stays put, because the particle moved into this slot has not been advanced yet. Slot
      // order is therefore not birth order.
      p = pool_[static_cast<size_t>(--count_)];  // the last live one takes the dead one's slot
      continue;
    }
    p.vel.y -= fall;
    p.vel = p.vel * dragFactor;
    p.pos += p.vel * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  // Comes after the movement so that particles keep flying once emission has stopped.
  if (!emitting_) return;
  // New particles start where they are born this frame and move from the next one on.
  double from = cycleTime_, to = cycleTime_ + dt;
  const double duration = settings_.duration;
  if (!settings_.loop) {
    if (to + kTimeEpsilon >= duration) {
      // The closed end lets a burst at exactly `duration` fire. With duration 0 the whole cycle is
      // this one call, in which bursts at 0 still fire and the rate adds nothing.
      EmitOver(from, duration, true);
      cycleTime_ = duration;
      emitting_ = false;
    } else {
      EmitOver(from, to, false);
      cycleTime_ = to;
    }
    return;
  }
  // The frame crosses the end of the cycle and is split there: with duration 1, from 0.9 and dt
  // 0.2, it emits over [0.9, 1) here and over [0, 0.1) below.
  if (to + kTimeEpsilon >= duration) {
    EmitOver(from, duration, false);
    to -= duration;
    // Whole cycles in between are skipped: with duration 1, a step of 2.5 from 0 emits over [0, 1)
    // and [0, 0.5) only.
    if (to + kTimeEpsilon >= duration) to = std::fmod(to, duration);  // a frame longer than a cycle
    // The epsilon can end a cycle slightly early, at 0.99995 of 1 for instance, which leaves `to`
    // just below zero.
    to = std::max(0.0, to);
    from = 0;
  }
  EmitOver(from, to, false);
  cycleTime_ = to;
}

// Bursts whose time lies in [from, to) (or [from, to] at the end of a single cycle), and the rate's share.
void ParticleSystem::EmitOver(double from, double to, bool closedEnd) {
  for (const ParticleBurst& b : settings_.bursts) {
    if (b.t < from) continue;
    if (closedEnd ? b.t > to + kTimeEpsilon : b.t >= to) break;
    Spawn(b.count);
  }
  if (settings_.rate > 0 && to > from) {
    // The fraction is carried to later frames: at rate 10 and 60 frames per second each frame adds
    // about 0.167, so a particle is born roughly every sixth frame. Without the carry, none ever
    // would be.
    rateCarry_ += settings_.rate * (to - from);
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= n;
    Spawn(n);
  }
}

// Scales first, then rotates, then moves. Only the object's own rect counts here, not its
// ancestors'.
Affine ParticleSystem::OwnTransform() const {
  const RectTransform& rt = object().rect();
  return Affine::Translate(rt.anchoredPosition) * Affine::Rotate(rt.rotation) * Affine::Scale(rt.scale);
}

// Stops without a message when the pool is full; the particles that did not fit are not made up
// for later.
void ParticleSystem::Spawn(int n) {
  const ParticleSettings& s = settings_;
  const bool worldSpace = s.space == SimulationSpace::World;
  Affine own;
  float ownScale = 1, ownRotation = 0;
  if (worldSpace && n > 0) {
    own = OwnTransform();
    // The root of the area factor is one size factor for an uneven scale: (4, 1) gives 2.
    ownScale = std::sqrt(std::fabs(own.a * own.d - own.b * own.c));
    ownRotation = object().rect().rotation;
  }
  for (int k = 0; k < n && count_ < static_cast<int>(pool_.size()); ++k) {
    Particle& p = pool_[static_cast<size_t>(count_++)];
    Vec2 at{0, 0};
    switch (s.shape) {
      case EmitShape::Point:
        break;
      case EmitShape::Circle: {
        // A draw of 0.25 gives half the radius, and that inner disc holds a quarter of the area.
        float r = s.radius * std::sqrt(Uniform());  // uniform over the disc, not crowded at the centre
        float a = 2 * kPi * Uniform();
        at = {r * std::cos(a), r * std::sin(a)};
        break;
      }
      case EmitShape::Box: {
        float u = Uniform(), v = Uniform();
        at = {(u - 0.5f) * s.boxSize.x, (v - 0.5f) * s.boxSize.y};
        break;
      }
    }
    // `spread` is the full opening, centred on the direction: angle 90 with spread 30 gives 75 to
    // 105 degrees. The order of the draws in this loop is part of what a seed reproduces, so
    // changing it changes seeded effects.
    float dir = (s.directionAngle + (Uniform() - 0.5f) * s.spread) * kDeg;
    float speed = Pick(s.startSpeed);
    p.pos = at;
    p.vel = {std::cos(dir) * speed, std::sin(dir) * speed};
    p.age = 0;
    p.life = Pick(s.lifetime);
    p.size = Pick(s.startSize);
    p.rotation = Pick(s.startRotation);
    p.spin = Pick(s.angularVelocity);
    if (worldSpace) {
      p.pos = own.Apply(p.pos);
      // A velocity takes the rotation and scale but not the translation, hence ApplyVector.
      p.vel = own.ApplyVector(p.vel);
      p.size *= ownScale;
      p.rotation += ownRotation;
    }
  }
}

// ---------------------------------------------------------------- drawing

float SnapParticleSize(float px) {
  // Zero, negative and NaN sizes all become 0, which Draw skips.
  if (!(px > 0)) return 0;
  // Small sizes go to whole pixels but not below 1, so 0.2 is still drawn as 1.
  if (px < kParticleSnapFrom) return std::max(1.0f, std::round(px));
  // Larger sizes are rounded on a logarithmic scale, kParticleSizeSteps to a doubling, and then to
  // whole pixels. A particle that grows or shrinks smoothly thus passes through a limited set of
  // sizes.
  const float steps = std::round(std::log2(px) * kParticleSizeSteps);
  return std::round(std::exp2(steps / kParticleSizeSteps));
}

void ParticleSystem::Draw(platform::DrawList& out, const Placement& where) {
  if (count_ == 0) return;
  ResolveSprite();
  if (!sprite_) return;
  Affine m = where.toScreen;
  // Spawn has already applied the own transform to these particles, so its present value is taken
  // out of toScreen again. Moving the object then leaves them where they were born.
  if (settings_.space == SimulationSpace::World) {
    Affine inv;
    if (!OwnTransform().Invert(&inv)) return;  // scaled to nothing
    m = m * inv;
  }
  // The determinant is negative when the transform flips an axis, so its absolute value is used: a
  // scale of (3, -3) gives 3 pixels per unit.
  const float unitPixels = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  const float aspect = sprite_->width > 0 && sprite_->height > 0 ? sprite_->height / sprite_->width : 1.0f;
  Color base = settings_.startColor * color;
  base.a *= where.alpha;
  // The colour over life is multiplied in, so it could not make a transparent base visible again.
  if (base.a <= 0) return;
  const bool fades = !settings_.colorOverLife.empty();
  const bool shrinks = !settings_.sizeOverLife.empty();
  for (int i = 0; i < count_; ++i) {
    const Particle& p = pool_[static_cast<size_t>(i)];
    // Stays within [0, 1), since Step removes a particle as soon as its age reaches its life.
    float f = p.age / p.life;
    Color c = fades ? base * SampleGradient(settings_.colorOverLife, f) : base;
    float w = SnapParticleSize(p.size * (shrinks ? SampleCurve(settings_.sizeOverLife, f) : 1.0f) * unitPixels);
    // Tested before EmitCmd, so an invisible particle adds no command to the list.
    if (c.a <= 0 || w <= 0) continue;
    float h = w * aspect;
    Vec2 centre = m.Apply(p.pos);
    // The particle's own x axis on screen gives its clockwise angle there, whatever the flips above.
    Vec2 axis = m.ApplyVector({std::cos(p.rotation * kDeg), std::sin(p.rotation * kDeg)});
    auto& cmd = EmitCmd(out, platform::DrawCmd::Kind::Sprite, where);
    cmd.sprite = {};
    cmd.sprite.image = sprite_.get();
    cmd.sprite.dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    cmd.sprite.rotationDeg = std::atan2(axis.y, axis.x) / kDeg;
    cmd.sprite.tint = ToColor8(c);
  }
}

// ---------------------------------------------------------------- templates

namespace {

using nlohmann::json;

// The bounds of every number of a particle template: wide enough for any effect, narrow enough
// that no setting can stall a frame (a prewarm runs the whole span at load) or overflow a float.
struct Bounds {
  // Both ends are allowed values; `unit` is used only in the message.
  double lo, hi;
  const char* unit;
};
constexpr Bounds kSeconds{0, 120, "seconds"};
constexpr Bounds kRate{0, 100000, "particles per second"};
constexpr Bounds kCount{0, kPoolLimit, "particles"};
constexpr Bounds kSpeed{-10000, 10000, "units per second"};
constexpr Bounds kSize{0, 10000, "units"};
constexpr Bounds kAngle{-36000, 36000, "degrees"};
constexpr Bounds kSpin{-36000, 36000, "degrees per second"};
constexpr Bounds kSpread{0, 360, "degrees"};
constexpr Bounds kGravity{-10000, 10000, "units per second²"};
constexpr Bounds kDrag{0, 1000, "per second"};
constexpr Bounds kLifeShare{0, 1, "of a particle's life"};
constexpr Bounds kFactor{0, 10000, "times"};

// Reads the template's fields, naming every one that is mistyped or out of its bounds; `bad` tells
// whether any was, in which case none of the fields are taken.
class FieldReader {
 public:
  explicit FieldReader(TemplateContext& ctx) : ctx_(ctx) {}
  bool bad() const { return bad_; }

  // `field` names the template field in the message ("bursts", "shape" …), `what` the value in it.
  bool Number(const json& v, const char* field, Bounds b, double* out, const char* what = nullptr) {
    // `out` is written on success only, so a refused value leaves the caller's variable as it was.
    if (!v.is_number()) return Fail(fmt::format("particle field \"{}\"{} must be a number", field, Of(what)));
    const double x = v.get<double>();
    if (!(x >= b.lo && x <= b.hi))
      return Fail(fmt::format("particle field \"{}\"{} is {}; it must be from {} to {} {}", field, Of(what), x, b.lo,
                              b.hi, b.unit));
    *out = x;
    return true;
  }
  void Float(const json& j, const char* key, Bounds b, float* out, const char* field = nullptr) {
    auto it = j.find(key);
    if (it == j.end()) return;
    double x = 0;
    // When `field` is given, the key moves into brackets: "angle" inside "direction" is reported
    // as "direction" (angle).
    if (Number(*it, field ? field : key, b, &x, field ? key : nullptr)) *out = static_cast<float>(x);
  }
  void Int(const json& j, const char* key, Bounds b, int* out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    double x = 0;
    if (!Number(*it, key, b, &x)) return;
    // 2.0 passes and 2.5 does not. Number has already checked the bounds, so the cast below cannot
    // overflow.
    if (x != std::floor(x)) {
      Fail(fmt::format("particle field \"{}\" is {}; it must be a whole number", key, x));
      return;
    }
    *out = static_cast<int>(x);
  }
  // A number, or [min, max].
  void Range(const json& j, const char* key, Bounds b, FloatRange* out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    double lo = 0, hi = 0;
    if (it->is_number()) {
      if (Number(*it, key, b, &lo)) out->min = out->max = static_cast<float>(lo);
      return;
    }
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
      Fail(fmt::format("particle field \"{}\" is a number or [min, max]", key));
      return;
    }
    // Both ends must pass before either is stored. A reversed pair is accepted here and put in
    // order by SetSettings.
    if (Number((*it)[0], key, b, &lo, "min") && Number((*it)[1], key, b, &hi, "max"))
      *out = {static_cast<float>(lo), static_cast<float>(hi)};
  }
  // Returns false so that callers can pass it straight on. bad_ is not reset, so one failure
  // decides for the whole template.
  bool Fail(const std::string& message) {
    ctx_.Warn(message + "; none of the template's particle settings are used");
    bad_ = true;
    return false;
  }

 private:
  static std::string Of(const char* what) { return what ? fmt::format(" ({})", what) : std::string(); }
  TemplateContext& ctx_;
  bool bad_ = false;
};

// Stands in for a list field that is not an array, which then reads as empty. As a named constant
// it lets the conditional in the loops yield a reference instead of a copy.
const json kNone = json::array();

bool ReadColorValue(const json& v, Color* out) {
  // ReadColor looks a colour up by key, so a bare array element is wrapped in a one-field object.
  json wrap = {{"c", v}};
  return ReadColor(wrap, "c", out);
}

}  // namespace

void ParticleSystem::Load(const nlohmann::json& fields, TemplateContext& ctx) {
  Graphic::Load(fields, ctx);
  // Works on a copy, so absent fields keep their present values and a failure leaves settings_
  // untouched. Two kinds of complaint are used below: one through `read` discards all the
  // settings, while a plain ctx.Warn skips just the item it names.
  ParticleSettings s = settings_;
  FieldReader read(ctx);
  read.Float(fields, "duration", kSeconds, &s.duration);
  ReadBool(fields, "loop", &s.loop);
  ReadBool(fields, "playOnAwake", &s.playOnAwake);
  ReadBool(fields, "prewarm", &s.prewarm);
  read.Int(fields, "maxParticles", kCount, &s.maxParticles);
  read.Float(fields, "rate", kRate, &s.rate);
  read.Range(fields, "lifetime", kSeconds, &s.lifetime);
  read.Range(fields, "startSpeed", kSpeed, &s.startSpeed);
  read.Range(fields, "startSize", kSize, &s.startSize);
  read.Range(fields, "startRotation", kAngle, &s.startRotation);
  read.Range(fields, "angularVelocity", kSpin, &s.angularVelocity);
  ReadBool(fields, "unscaledTime", &s.unscaledTime);
  if (fields.contains("startColor") && !ReadColor(fields, "startColor", &s.startColor))
    ctx.Warn("particle field \"startColor\" is \"#rrggbb[aa]\" or [r, g, b, a]");
  read.Float(fields, "gravity", kGravity, &s.gravity);
  read.Float(fields, "drag", kDrag, &s.drag);

  if (auto b = fields.find("bursts"); b != fields.end()) {
    // A list in the template replaces the earlier one; it is not appended to.
    s.bursts.clear();
    for (const json& e : b->is_array() ? *b : kNone) {
      // [t, count] or {"t": .., "count": ..}
      const json* t = nullptr;
      const json* count = nullptr;
      if (e.is_array() && e.size() == 2) {
        t = &e[0];
        count = &e[1];
      } else if (e.is_object() && e.contains("t") && e.contains("count")) {
        t = &e["t"];
        count = &e["count"];
      }
      double at = 0, n = 0;
      // t and count are set together, so testing one covers both.
      if (!t) {
        ctx.Warn("a particle burst is [t, count]");
      } else if (read.Number(*t, "bursts", kSeconds, &at, "t") && read.Number(*count, "bursts", kCount, &n, "count")) {
        s.bursts.push_back({static_cast<float>(at), static_cast<int>(n)});
      }
    }
  }
  if (auto d = fields.find("direction"); d != fields.end()) {
    if (!d->is_object())
      ctx.Warn("particle \"direction\" is {\"angle\": degrees, \"spread\": degrees}");
    else {
      read.Float(*d, "angle", kAngle, &s.directionAngle, "direction");
      read.Float(*d, "spread", kSpread, &s.spread, "direction");
    }
  }
  if (auto g = fields.find("colorOverLife"); g != fields.end()) {
    s.colorOverLife.clear();
    for (const json& k : g->is_array() ? *g : kNone) {
      ColorKey key;
      double t = 0;
      if (k.is_array() && k.size() == 2 && k[0].is_number() && ReadColorValue(k[1], &key.color)) {
        // A malformed key is only skipped with a warning, but a time outside 0 to 1 sets bad_ and
        // so discards everything.
        if (!read.Number(k[0], "colorOverLife", kLifeShare, &t, "t")) continue;
        key.t = static_cast<float>(t);
        s.colorOverLife.push_back(key);
      } else {
        ctx.Warn("a colorOverLife key is [t, \"#rrggbbaa\"]");
      }
    }
  }
  if (auto c = fields.find("sizeOverLife"); c != fields.end()) {
    s.sizeOverLife.clear();
    for (const json& k : c->is_array() ? *c : kNone) {
      double t = 0, factor = 0;
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
        ctx.Warn("a sizeOverLife key is [t, factor]");
      else if (read.Number(k[0], "sizeOverLife", kLifeShare, &t, "t") &&
               read.Number(k[1], "sizeOverLife", kFactor, &factor, "factor"))
        s.sizeOverLife.push_back({static_cast<float>(t), static_cast<float>(factor)});
    }
  }
  if (auto sh = fields.find("shape"); sh != fields.end()) {
    std::string type;
    if (!sh->is_object() || !ReadString(*sh, "type", &type)) {
      ctx.Warn("particle \"shape\" is {\"type\": \"point\" | \"circle\" | \"box\", ...}");
    } else if (type == "point") {
      s.shape = EmitShape::Point;
    } else if (type == "circle") {
      s.shape = EmitShape::Circle;
      read.Float(*sh, "radius", kSize, &s.radius, "shape");
    } else if (type == "box") {
      s.shape = EmitShape::Box;
      // Optional: without "size" the box keeps the size it had.
      if (auto size = sh->find("size"); size != sh->end()) {
        double w = 0, h = 0;
        if (!size->is_array() || size->size() != 2)
          read.Fail("particle field \"shape\" (size) is [width, height]");
        else if (read.Number((*size)[0], "shape", kSize, &w, "width") &&
                 read.Number((*size)[1], "shape", kSize, &h, "height"))
          s.boxSize = {static_cast<float>(w), static_cast<float>(h)};
      }
    } else {
      ctx.Warn(fmt::format("unknown particle shape '{}' (point, circle, box)", type));
    }
  }
  std::string space;
  if (ReadString(fields, "space", &space)) {
    if (space == "local")
      s.space = SimulationSpace::Local;
    else if (space == "world")
      s.space = SimulationSpace::World;
    else
      ctx.Warn(fmt::format("unknown particle space '{}' (local, world)", space));
  }
  if (!read.bad()) {
    // Has to run before SetSettings, which turns the loop off and takes over the contents of s.
    if (s.loop && s.duration <= 0) ctx.Warn("a looping particle system needs a duration; it plays once");
    SetSettings(std::move(s));
  }

  std::string sprite;
  // Handled apart from the settings, so the sprite is taken even when they were refused.
  if (ReadString(fields, "sprite", &sprite) && !sprite.empty()) {
    // A sprite still held from before would make ResolveSprite return early and the new name would
    // never be looked up.
    sprite_.reset();
    spriteName_ = sprite;
    spriteMissingReported_ = false;
    // Without resources the name is kept and ResolveSprite looks it up at a later draw.
    if (Resources* res = ctx.resources()) {
      sprite_ = res->LoadSprite(sprite);
      if (!sprite_) {
        // Keeps ResolveSprite from searching for the same name and reporting it a second time.
        spriteMissingReported_ = true;
        ctx.Warn(fmt::format("particle sprite '{}' not found", sprite));
      }
    }
  } else {
    ctx.Warn("a particle system needs a \"sprite\" (\"atlas/sprite\") to draw anything");
  }
}

}  // namespace engine
