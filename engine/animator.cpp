// Animator: playing named clips, sampling their keys, firing their events, and reading them from templates.
#include "engine/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/canvas_group.h"
#include "engine/log.h"
#include "engine/media_system.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

namespace {
// Clip time is a sum of frame durations; a clip of 0.3 s must end in the 18th frame of 1/60 s even
// when the sum rounds to 0.29999.
constexpr double kTimeEpsilon = 1e-4;
}  // namespace

// Names match exactly, case included. On failure *out is untouched, so a caller's default
// survives.
bool ParseEase(std::string_view name, Ease* out) {
  static constexpr std::pair<std::string_view, Ease> kNames[] = {{"linear", Ease::Linear}, {"in", Ease::In},
                                                                 {"out", Ease::Out},       {"inout", Ease::InOut},
                                                                 {"back", Ease::Back},     {"step", Ease::Step}};
  for (auto [n, e] : kNames)
    if (n == name) {
      *out = e;
      return true;
    }
  return false;
}

// Every curve starts at 0 and ends at 1, so neighbouring segments meet at their shared key. Only
// Back leaves that range in between.
float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::In:
      return t * t;
    case Ease::Out:
      return t * (2 - t);
    case Ease::InOut:
      // The two halves meet in the middle: at t = 0.5 both give 0.5.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::Back: {
      // Ease-out with overshoot: passes the target by about 10 % and comes back to it.
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      // u runs from -1 to 0. Halfway, u = -0.5 gives 1 - 0.338 + 0.425, about 1.09: already past
      // the target.
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::Step:
      return t >= 1 ? 1.0f : 0.0f;
  }
  return t;
}

bool ParseAnimProperty(std::string_view name, AnimProperty* out) {
  static constexpr std::pair<std::string_view, AnimProperty> kNames[] = {{"scale", AnimProperty::Scale},
                                                                         {"pos", AnimProperty::Position},
                                                                         {"alpha", AnimProperty::Alpha},
                                                                         {"rot", AnimProperty::Rotation},
                                                                         {"active", AnimProperty::Active}};
  for (auto [n, p] : kNames)
    if (n == name) {
      *out = p;
      return true;
    }
  return false;
}

// Needs keys in ascending t, which AddState ensures. With keys [0, 0.6, back] and [0.3, 1], t =
// 0.15 is halfway, the weight is about 1.09 and the result about 1.035.
Vec2 Track::Sample(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().t) return keys.front().value;
  if (t >= keys.back().t) return keys.back().value;
  // Finds the first key strictly later than t. The two returns above guarantee that it is neither
  // the first key nor the end, so next - 1 is valid. Of several inner keys at the same time the
  // last one starts the segment, which makes a jump.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.t; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float span = b.t - a.t;
  if (span <= 0) return b.value;
  // The ease belongs to the key the segment starts from. Active ignores it and steps, since a
  // blend would flip the flag halfway, on crossing 0.5.
  float w = ApplyEase(prop == AnimProperty::Active ? Ease::Step : a.ease, (t - a.t) / span);
  return a.value + (b.value - a.value) * w;
}

// ---------------------------------------------------------------- playing

Animator::~Animator() {
  Leave();
}

void Animator::OnEnable() {
  if (!defaultState.empty()) Play(defaultState);
}

// A hidden object's animation is over: showing it again starts whatever it is told to play.
void Animator::OnDisable() {
  if (playing_) Stop();
}

void Animator::OnDestroy() {
  Leave();
}

// Runs from both OnDestroy and the destructor; joined_ makes the second call do nothing. Find may
// return null, and then there is no list to leave.
void Animator::Leave() {
  if (!joined_) return;
  joined_ = false;
  if (MediaSystem* s = MediaSystem::Find(world())) s->Remove(this);
}

void Animator::Play(std::string_view state) {
  auto it = states_.find(state);
  if (it == states_.end()) {
    Log::Error(fmt::format("animator on '{}' has no state '{}'", object().Path(), state));
    return;
  }
  // clip_ points into the map. Map nodes do not move, so adding other states leaves the pointer
  // valid.
  current_ = it->first;
  clip_ = &it->second;
  time_ = 0;
  nextEvent_ = 0;
  applied_ = false;
  playing_ = true;
  // A handler may call this from inside a running pass; the new number makes that pass give up
  // instead of carrying on with the new clip.
  ++generation_;
  ResolveTargets();
  MediaSystem& sys = MediaSystem::Of(world());
  if (!joined_) {
    sys.Add(this);
    joined_ = true;
  }
  // Started during the animation phase, the clip remembers this frame's number and Advance ignores
  // it until the number changes. Its first step then does not depend on where the animator stands
  // in the update order.
  holdFrame_ = sys.advancing() ? world().time().frameCount : -1;
  sys.Wake();
}

// The animator stays joined to the media system; Advance returns early until the next Play.
void Animator::Stop() {
  playing_ = false;
  ++generation_;
}

float Animator::NormalizedTime() const {
  if (!clip_) return 0;
  // A zero-length clip has no fraction to compute, and dividing by its duration must be avoided.
  if (clip_->duration <= 0) return applied_ ? 1.0f : 0.0f;
  return static_cast<float>(std::clamp(time_ / clip_->duration, 0.0, 1.0));
}

// Sample's binary search and the event cursor both rely on time order. The sorts are stable, so
// keys or events at the same time keep the order they were given in.
void Animator::AddState(std::string name, Clip clip) {
  for (Track& tr : clip.tracks)
    std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.t < b.t; });
  // Must come before the clamp below, which needs its upper bound to be no less than 0.
  if (clip.duration < 0) clip.duration = 0;
  // An event after the end would never fire; it fires with the end instead.
  for (ClipEvent& e : clip.events) e.t = std::clamp(e.t, 0.0f, clip.duration);
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.t < b.t; });
  // targets_ was resolved for the old tracks, so the old clip must not play on over the new one.
  // The comparison has to happen before name is moved from.
  if (playing_ && name == current_) Stop();
  auto [it, inserted] = states_.insert_or_assign(std::move(name), std::move(clip));
  (void)inserted;
  if (it->first == current_) clip_ = &it->second;
}

bool Animator::HasState(std::string_view name) const {
  return states_.find(name) != states_.end();
}

// The pointer leads into the map: replacing the state later changes the clip behind it.
const Clip* Animator::FindState(std::string_view name) const {
  auto it = states_.find(name);
  return it == states_.end() ? nullptr : &it->second;
}

// targets_ runs parallel to the clip's tracks. A path that is not found leaves an empty entry,
// which ApplyPose skips, so the other tracks still play. Lookup happens once per Play; objects
// added later are not picked up until the next one.
void Animator::ResolveTargets() {
  targets_.assign(clip_->tracks.size(), Target{});
  for (size_t i = 0; i < clip_->tracks.size(); ++i) {
    const Track& tr = clip_->tracks[i];
    Object* o = object().Find(tr.path);
    if (!o) {
      Log::Error(
          fmt::format("animator on '{}', state '{}': no object '{}' below it", object().Path(), current_, tr.path));
      continue;
    }
    targets_[i].object = o;
    if (tr.prop == AnimProperty::Alpha) {
      auto* group = o->GetComponent<CanvasGroup>();
      targets_[i].group = group ? group : o->AddComponent<CanvasGroup>();
    }
  }
}

// generation must be read before the hook or handler runs. Replaying the same state leaves
// playing_ true, so only the number reveals it.
bool Animator::StillOn(const Ref<Animator>& self, uint64_t generation) const {
  // `self` first: once it reads empty, not even a member may be read.
  return self && generation_ == generation && playing_ && isActiveAndEnabled();
}

// Moves the clock, applies the pose, then fires events, so handlers see the objects as they are at
// that time. When either step returns false this animator may be gone, and no member may be
// touched after that.
void Animator::Advance(float dt) {
  if (!playing_ || !clip_ || !isActiveAndEnabled()) return;
  if (holdFrame_ == world().time().frameCount) return;
  holdFrame_ = -1;
  const Clip& clip = *clip_;
  const double end = clip.duration;
  // A negative dt counts as zero; the clip never runs backwards.
  double now = time_ + std::max(0.0f, dt);
  bool ends = false;
  if (clip.loop && end > 0) {
    if (now + kTimeEpsilon >= end) {
      // The rest of this pass first; a frame longer than whole passes skips them, events and all.
      time_ = end;
      if (!FireEventsUpTo(end)) return;
      // With a 0.3 s loop at 0.29 and dt 0.05, now goes from 0.34 to 0.04 and the new pass fires
      // its events up to there. With dt 0.75 it goes from 1.04 to 0.74, and fmod leaves 0.14. The
      // pose at the very end is not applied when wrapping.
      now -= end;
      if (now + kTimeEpsilon >= end) now = std::fmod(now, end);
      nextEvent_ = 0;
    }
  } else if (now + kTimeEpsilon >= end) {
    // Snapping to the exact end makes Sample return the last keys' values rather than something
    // just short of them.
    now = end;
    ends = true;
  }
  time_ = now;
  if (!ApplyPose(now)) return;
  if (!FireEventsUpTo(now)) return;
  // Cleared after the events, so a handler at the end still sees the clip as playing. If that
  // handler called Play, the line above has already returned and the new clip is not marked as
  // ended.
  if (ends) playing_ = false;
  world().MarkDirty();
}

// Writes each track's value to its target, in track order. Returns false as soon as a hook has
// overtaken the pass; later tracks are then left unapplied.
bool Animator::ApplyPose(double t) {
  Ref<Animator> self(this);
  const uint64_t generation = generation_;
  const float at = static_cast<float>(t);
  for (size_t i = 0; i < clip_->tracks.size() && i < targets_.size(); ++i) {
    const Track& tr = clip_->tracks[i];
    Object* o = targets_[i].object.get();
    // The reference reads empty when the path was not found or the object has since gone.
    if (!o || tr.keys.empty()) continue;
    Vec2 v = tr.Sample(at);
    switch (tr.prop) {
      case AnimProperty::Scale:
        o->rect().scale = v;
        break;
      case AnimProperty::Position:
        o->rect().anchoredPosition = v;
        break;
      case AnimProperty::Rotation:
        o->rect().rotation = v.x;
        break;
      case AnimProperty::Alpha:
        // Back overshoots to about 1.1, which alpha must not take over.
        if (auto* g = targets_[i].group.get()) g->alpha = std::clamp(v.x, 0.0f, 1.0f);
        break;
      case AnimProperty::Active: {
        bool on = v.x >= 0.5f;
        // Without this check SetActive would be called every frame for an unchanged flag.
        if (o->activeSelf() == on) break;
        o->SetActive(on);  // hooks run here and may stop, replay or hide this animator
        if (!StillOn(self, generation)) return false;
        break;
      }
    }
  }
  applied_ = true;
  return true;
}

// Each event goes to the object's components in order until one of them handles it.
bool Animator::FireEventsUpTo(double t) {
  Ref<Animator> self(this);
  const uint64_t generation = generation_;
  while (nextEvent_ < clip_->events.size() && clip_->events[nextEvent_].t <= t + kTimeEpsilon) {
    std::string method = clip_->events[nextEvent_].method;  // a copy: the handler may replace the clip
    // Advance the cursor before the handler runs: a handler that calls Play resets it to 0, and an
    // increment afterwards would skip the new clip's first event.
    ++nextEvent_;
    Object& o = object();
    Ref<Object> alive(&o);
    bool handled = false;
    // By index: a handler may add components to the object.
    for (size_t i = 0; alive && i < o.components().size() && !handled; ++i) {
      Component* c = o.components()[i].get();
      if (!c->destroyRequested()) handled = c->SendMessage(method);
    }
    // The handler may have destroyed this animator, and unhandled_ below is a member.
    if (!self) return false;
    // Reported once per method name for the animator's lifetime, whichever state sends it; a
    // looping clip would otherwise log on every pass.
    if (!handled && alive && std::find(unhandled_.begin(), unhandled_.end(), method) == unhandled_.end()) {
      unhandled_.push_back(method);
      Log::Error(fmt::format("animation event '{}' of state '{}' on '{}': no component there handles it", method,
                             current_, o.Path()));
    }
    if (!StillOn(self, generation)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- templates

namespace {

using nlohmann::json;

// Single values fill both components: scale needs the pair, the other properties read x. A lone
// number is refused for position, where 5 would silently mean (5, 5). Pairs are accepted for scale
// and position only.
bool ReadKeyValue(const json& v, AnimProperty prop, Vec2* out) {
  if (v.is_boolean()) {
    float f = v.get<bool>() ? 1.0f : 0.0f;
    *out = {f, f};
    return true;
  }
  if (v.is_number()) {
    // A single number is a uniform scale, or the value of a single-valued property.
    if (prop == AnimProperty::Position) return false;
    float f = v.get<float>();
    *out = {f, f};
    return true;
  }
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
      (prop == AnimProperty::Scale || prop == AnimProperty::Position)) {
    *out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }
  return false;
}

// A key is [t, value] or [t, value, ease], or {"t": .., "value": .., "ease": ..}.
bool ReadKey(const json& k, AnimProperty prop, Keyframe* out, std::string* why) {
  // These point into k, and null means the part is absent. A key of any other shape leaves them
  // null and fails the check below.
  const json* t = nullptr;
  const json* v = nullptr;
  const json* e = nullptr;
  if (k.is_array() && (k.size() == 2 || k.size() == 3)) {
    t = &k[0];
    v = &k[1];
    if (k.size() == 3) e = &k[2];
  } else if (k.is_object()) {
    if (auto it = k.find("t"); it != k.end()) t = &*it;
    if (auto it = k.find("value"); it != k.end()) v = &*it;
    if (auto it = k.find("ease"); it != k.end()) e = &*it;
  }
  if (!t || !v || !t->is_number()) {
    *why = "a key is [t, value] or [t, value, ease]";
    return false;
  }
  out->t = t->get<float>();
  if (!ReadKeyValue(*v, prop, &out->value)) {
    *why = fmt::format("key value {} does not fit the property", v->dump());
    return false;
  }
  // Without an ease the key keeps its default, Linear. An unknown name rejects the whole key,
  // although t and value are already written, so the caller must discard *out on false.
  if (e) {
    if (!e->is_string() || !ParseEase(e->get<std::string>(), &out->ease)) {
      *why = fmt::format("unknown ease {} (linear, in, out, inout, back, step)", e->dump());
      return false;
    }
  }
  return true;
}

// Faulty tracks, keys and events are each warned about and dropped while the rest is kept; false
// is returned only when the state is not an object at all.
bool ReadClip(const json& j, const std::string& name, TemplateContext& ctx, Clip* clip) {
  if (!j.is_object()) {
    ctx.Warn(fmt::format("animator state '{}' is not an object", name));
    return false;
  }
  float last = 0;
  if (auto tracks = j.find("tracks"); tracks != j.end()) {
    if (!tracks->is_array()) ctx.Warn(fmt::format("animator state '{}': \"tracks\" is not a list", name));
    // A named empty list lets the loop below bind to either list by reference, without copying the
    // JSON.
    static const json kNone = json::array();
    for (const json& tj : tracks->is_array() ? *tracks : kNone) {
      Track tr;
      std::string prop;
      if (!tj.is_object() || !ReadString(tj, "prop", &prop) || !ParseAnimProperty(prop, &tr.prop)) {
        ctx.Warn(fmt::format("animator state '{}': a track needs \"prop\": scale, pos, alpha, rot or active", name));
        continue;
      }
      ReadString(tj, "path", &tr.path);
      auto keys = tj.find("keys");
      if (keys == tj.end() || !keys->is_array() || keys->empty()) {
        ctx.Warn(fmt::format("animator state '{}': track '{}' {} has no \"keys\"", name, tr.path, prop));
        continue;
      }
      for (const json& kj : *keys) {
        Keyframe k;
        std::string why;
        if (!ReadKey(kj, tr.prop, &k, &why)) {
          ctx.Warn(fmt::format("animator state '{}', track '{}' {}: {}", name, tr.path, prop, why));
          continue;
        }
        // Only accepted keys count. Keys up to 0.3 and an event at 0.5 make a clip without a
        // duration last 0.5 s.
        last = std::max(last, k.t);
        tr.keys.push_back(k);
      }
      // A track whose keys were all rejected is left out, so it resolves no target and adds no
      // canvas group.
      if (!tr.keys.empty()) clip->tracks.push_back(std::move(tr));
    }
  }
  if (auto events = j.find("events"); events != j.end()) {
    if (!events->is_array()) ctx.Warn(fmt::format("animator state '{}': \"events\" is not a list", name));
    static const json kNone = json::array();
    for (const json& ej : events->is_array() ? *events : kNone) {
      ClipEvent e;
      if (!ej.is_object() || !ReadFloat(ej, "t", &e.t) || !ReadString(ej, "method", &e.method) || e.method.empty()) {
        ctx.Warn(fmt::format("animator state '{}': an event is {{\"t\": seconds, \"method\": name}}", name));
        continue;
      }
      last = std::max(last, e.t);
      clip->events.push_back(std::move(e));
    }
  }
  clip->duration = last;  // without a duration the clip lasts until its last key or event
  // A duration shorter than the last key cuts the clip off there, while events beyond it are
  // pulled back by AddState: with 0.2, an event at 0.3 fires at 0.2.
  ReadFloat(j, "duration", &clip->duration);
  if (clip->duration < 0) {
    ctx.Warn(fmt::format("animator state '{}': negative duration", name));
    clip->duration = 0;
  }
  ReadBool(j, "loop", &clip->loop);
  if (clip->loop && clip->duration <= 0) {
    ctx.Warn(fmt::format("animator state '{}' loops but lasts no time; it plays once", name));
    clip->loop = false;
  }
  return true;
}

}  // namespace

// States are read before the default so that the check at the end can find them. An unknown
// default is only warned about and stays set, so each enable logs Play's error.
void Animator::Load(const nlohmann::json& fields, TemplateContext& ctx) {
  if (auto states = fields.find("states"); states != fields.end()) {
    if (!states->is_object()) {
      ctx.Warn("animator \"states\" is not an object of named clips");
    } else {
      for (auto& [name, j] : states->items()) {
        Clip clip;
        if (ReadClip(j, name, ctx, &clip)) AddState(name, std::move(clip));
      }
    }
  }
  ReadString(fields, "default", &defaultState);
  ReadBool(fields, "unscaledTime", &unscaledTime);
  if (!defaultState.empty() && !HasState(defaultState))
    ctx.Warn(fmt::format("animator default state '{}' is not one of its states", defaultState));
}

}  // namespace engine
