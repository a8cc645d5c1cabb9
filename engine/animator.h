// Animator: named states ("in", "out") of keyframed clips over scale, position, alpha, rotation and
// the active flag of objects below it, with events that call a method by name on its own object.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Object;
class CanvasGroup;

// Easing of the segment that starts at a key. "back" overshoots the next key and settles on it.
enum class Ease { Linear, In, Out, InOut, Back, Step };
bool ParseEase(std::string_view name, Ease* out);
float ApplyEase(Ease ease, float t);  // t in 0..1

enum class AnimProperty {
  Scale,     // rect scale, Vec2 (a single number scales uniformly)
  Position,  // anchored position, Vec2
  Alpha,     // alpha of the target's canvas group (added when missing)
  Rotation,  // degrees, counter-clockwise
  Active,    // the target's own active flag; always steps
};
bool ParseAnimProperty(std::string_view name, AnimProperty* out);  // "scale", "pos", "alpha", "rot", "active"

struct Keyframe {
  float t = 0;
  Vec2 value;  // single-valued properties use x
  Ease ease = Ease::Linear;
};

struct Track {
  std::string path;  // relative to the animator's object; "" is the object itself
  AnimProperty prop = AnimProperty::Scale;
  std::vector<Keyframe> keys;  // ascending t
  // Value at clip time t: held before the first key and after the last.
  Vec2 Sample(float t) const;
};

struct ClipEvent {
  float t = 0;
  std::string method;  // sent to the components of the animator's object
};

struct Clip {
  float duration = 0;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<ClipEvent> events;  // AddState sorts them by t
};

class Animator : public Component {
 public:
  ~Animator() override;

  // Starts `state` from its beginning, also when it is the one playing. The clip advances from the
  // next animation phase on (a clip started inside the animation phase from the next frame's).
  // An unknown state logs one error and changes nothing.
  void Play(std::string_view state);
  // Leaves the pose where it is.
  void Stop();
  bool IsPlaying() const { return playing_; }
  // The state last played, also after it ended; empty before the first Play.
  std::string_view CurrentState() const { return current_; }
  // Elapsed part of the current pass, 0..1 (a zero-length clip reads 1 once it has been applied).
  float NormalizedTime() const;

  // Adds or replaces a state. Replacing the playing state stops it.
  void AddState(std::string name, Clip clip);
  bool HasState(std::string_view name) const;
  const Clip* FindState(std::string_view name) const;

  // Played each time the animator is enabled on an active object; empty: none.
  std::string defaultState;
  // Runs on real time, so a pause of the game does not hold it: for the screens that are used
  // while the game stands still (the pause dialog and what it opens).
  bool unscaledTime = false;

  // {"states": {"in": {"duration": 0.3, "loop": false,
  //                    "tracks": [{"path": "img_box", "prop": "scale", "keys": [[0, 0.6, "back"], [0.3, 1]]}],
  //                    "events": [{"t": 0.3, "method": "HideEvent"}]}},
  //  "default": "in", "unscaledTime": false}
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

  // Engine-internal: one animation phase of `dt` seconds of game time.
  void Advance(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Target {
    Ref<Object> object;
    Ref<CanvasGroup> group;  // alpha tracks
    bool warned = false;
  };
  void ResolveTargets();
  // False when applying changed the animator's situation (stopped, replayed, gone): stop the pass.
  bool ApplyPose(double t);
  bool FireEventsUpTo(double t);
  bool StillOn(const Ref<Animator>& self, uint64_t generation) const;
  void Leave();

  std::map<std::string, Clip, std::less<>> states_;
  std::string current_;
  const Clip* clip_ = nullptr;
  std::vector<Target> targets_;
  std::vector<std::string> unhandled_;  // event methods already reported as unhandled
  double time_ = 0;                     // within the current pass
  size_t nextEvent_ = 0;                // first event of the pass not yet fired
  bool playing_ = false;
  bool applied_ = false;      // the current clip was applied at least once
  uint64_t generation_ = 0;   // bumped by Play and Stop, so a pass notices it was overtaken
  long long holdFrame_ = -1;  // started inside this frame's animation phase: wait for the next
  bool joined_ = false;
};

}  // namespace engine
