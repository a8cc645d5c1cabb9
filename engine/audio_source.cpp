// Audio source: main voice, one-shots, volume and mute, and the clip named in templates.
#include "engine/audio_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

namespace {
// Plays a clip through the world's audio device on one restartable main voice and on overlapping
// one-shots; without a device the play calls do nothing. Load only records the clip's name, and
// the first clip() call turns it into data. The setters push volume and mute to the voices through
// ApplyVolume, while Load just stores them. Voice id 0 means "no voice" throughout.
float Clamp01(float v) {
  if (!(v > 0)) return 0;  // also NaN: a bad slider value must not blast
  return v > 1 ? 1 : v;
}
}  // namespace

AudioSource::~AudioSource() {
  StopAll();
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
  StopAll();
}

platform::AudioDevice* AudioSource::device() const {
  return object().world().audio();
}

// The product is clamped, so a scale above 1 lifts a quiet source but not past full: 0.5 × 3 gives
// 1.
float AudioSource::Effective(float scale) const {
  return mute_ ? 0.0f : Clamp01(volume_ * scale);
}

// A failed load is remembered until SetClip or Load names another clip. When the world has no
// resources nothing is marked, so a later call tries again.
const AudioSource::ClipPtr& AudioSource::clip() {
  if (!clip_ && !clipName_.empty() && !clipMissingReported_) {
    if (Resources* res = object().world().resources()) {
      clip_ = res->LoadClip(clipName_);
      if (!clip_) {
        clipMissingReported_ = true;  // one message, not one per Play
        Log::Error(fmt::format("audio clip '{}' not found for '{}'", clipName_, object().Path()));
      }
    }
  }
  return clip_;
}

void AudioSource::SetClip(ClipPtr clip) {
  clip_ = std::move(clip);
  clipName_.clear();
  clipMissingReported_ = false;
}

void AudioSource::Play() {
  platform::AudioDevice* dev = device();
  if (!dev) return;
  // The old voice stops before the clip is looked up, so a Play whose clip cannot be loaded leaves
  // the main voice silent.
  if (voice_ != 0) dev->Stop(voice_);
  voice_ = 0;
  const ClipPtr& c = clip();
  if (!c) return;
  voice_ = dev->Play(c, Effective(), loop, source);
}

void AudioSource::Stop() {
  platform::AudioDevice* dev = device();
  if (dev && voice_ != 0) dev->Stop(voice_);
  voice_ = 0;
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
  platform::AudioDevice* dev = device();
  if (!dev || !clip) return;
  // Finished voices are dropped here, or the list that ApplyVolume and StopAll walk would grow
  // with every shot.
  std::erase_if(oneShots_, [dev](const OneShot& s) { return !dev->IsPlaying(s.voice); });
  platform::VoiceId id = dev->Play(clip, Effective(volumeScale), false, source);
  // The scale is kept so that a later volume change can be worked out again: volume 0.5 with scale
  // 0.5 plays at 0.25, and at 0.5 after SetVolume(1).
  if (id != 0) oneShots_.push_back({id, volumeScale});
}

bool AudioSource::isPlaying() const {
  platform::AudioDevice* dev = device();
  return dev && voice_ != 0 && dev->IsPlaying(voice_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  platform::AudioDevice* dev = device();
  if (!dev) return;
  if (voice_ != 0) dev->SetVolume(voice_, Effective());
  for (const OneShot& s : oneShots_) dev->SetVolume(s.voice, Effective(s.scale));
}

void AudioSource::StopAll() {
  // The destructor comes through here too; once OnDestroy has cleared both, it returns without
  // reaching for the object or its world.
  if (voice_ == 0 && oneShots_.empty()) return;
  if (platform::AudioDevice* dev = device()) {
    if (voice_ != 0) dev->Stop(voice_);
    for (const OneShot& s : oneShots_) dev->Stop(s.voice);
  }
  voice_ = 0;
  oneShots_.clear();
}

platform::VoiceId AudioSource::PlayClipAtPoint(World& world, const ClipPtr& clip, Vec3 position, float volume) {
  (void)position;
  platform::AudioDevice* dev = world.audio();
  if (!dev || !clip) return 0;
  // The voice is not recorded in any AudioSource, so no source's mute or StopAll reaches it; the
  // caller keeps the id.
  return dev->Play(clip, Clamp01(volume), false, "oneshot");
}

bool AudioSource::IsVoicePlaying(World& world, platform::VoiceId voice) {
  platform::AudioDevice* dev = world.audio();
  return dev && voice != 0 && dev->IsPlaying(voice);
}

void AudioSource::SetVoiceVolume(World& world, platform::VoiceId voice, float volume) {
  if (platform::AudioDevice* dev = world.audio(); dev && voice != 0) dev->SetVolume(voice, Clamp01(volume));
}

void AudioSource::Load(const nlohmann::json& fields, TemplateContext& ctx) {
  std::string name;
  if (ReadString(fields, "clip", &name)) {
    // Loaded when first played: building a music clip at template time would stall the screen.
    clip_.reset();
    clipName_ = name;
    clipMissingReported_ = false;
  }
  float v = volume_;
  if (ReadFloat(fields, "volume", &v)) {
    // The negated range also catches NaN, which then becomes 0, while 1.5 becomes 1.
    if (!(v >= 0 && v <= 1)) ctx.Warn(fmt::format("audio volume {} is outside 0..1", v));
    volume_ = Clamp01(v);
  }
  ReadBool(fields, "loop", &loop);
  ReadBool(fields, "mute", &mute_);
  ReadBool(fields, "playOnAwake", &playOnAwake);
  ReadString(fields, "source", &source);
}

}  // namespace engine
