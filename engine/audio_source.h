// Audio source: a clip with volume, loop and mute on one main voice, plus overlapping one-shots,
// played through the world's audio device (silent when there is none).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "platform/backend.h"

namespace engine {

class World;

class AudioSource : public Component {
 public:
  using ClipPtr = std::shared_ptr<const platform::ClipData>;

  ~AudioSource() override;

  // Starts the clip from its beginning on the main voice, stopping the one before.
  void Play();
  // Stops the main voice; one-shots play on.
  void Stop();
  // Plays `clip` once over whatever sounds, at volume × volumeScale; Play and Stop leave it alone.
  void PlayOneShot(const ClipPtr& clip, float volumeScale = 1);
  bool isPlaying() const;  // the main voice

  float volume() const { return volume_; }
  // 0..1; applies at once to the voices that sound.
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  // The clip, loaded on first use when it was given by name ("Audio/glass1").
  const ClipPtr& clip();
  void SetClip(ClipPtr clip);

  bool loop = false;
  bool playOnAwake = false;    // plays whenever the source is enabled on an active object
  std::string source = "sfx";  // names the player in the device's records: "bgm", "sfx", "ui"

  // Plays `clip` once at `volume` on a voice of its own, recorded as "oneshot". The game is flat, so
  // the position only documents where the sound belongs. Returns the voice, 0 when nothing plays.
  static platform::VoiceId PlayClipAtPoint(World& world, const ClipPtr& clip, Vec3 position, float volume = 1);
  // A voice started by PlayClipAtPoint: whether it still sounds, and its volume changed while it does.
  static bool IsVoicePlaying(World& world, platform::VoiceId voice);
  static void SetVoiceVolume(World& world, platform::VoiceId voice, float volume);

  // {"clip": "Audio/game", "volume": 0.5, "loop": true, "mute": false, "playOnAwake": false, "source": "bgm"}
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    platform::VoiceId voice = 0;
    float scale = 1;
  };
  platform::AudioDevice* device() const;
  float Effective(float scale = 1) const;
  void ApplyVolume();
  void StopAll();

  ClipPtr clip_;
  std::string clipName_;  // pending until the world's resources load it
  bool clipMissingReported_ = false;
  float volume_ = 1;
  bool mute_ = false;
  platform::VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;  // still possibly sounding; pruned as new ones start
};

}  // namespace engine
