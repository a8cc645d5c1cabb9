// The audio device of headless runs and of machines without sound.
#include "platform/recording_audio.h"

#include <SDL.h>

#include <cmath>

#include "platform/wav_info.h"

namespace platform {

float ClampVolume(float volume) {
  if (!(volume > 0)) return 0;  // also NaN
  return volume > 1 ? 1 : volume;
}

RecordingAudio::RecordingAudio() : voices_(static_cast<size_t>(table_.channels())) {}

bool RecordingAudio::Sounding(int channel) const {
  if (table_.VoiceOn(channel) == 0) return false;
  const Voice& v = voices_[channel];
  return v.loop || v.elapsed < v.seconds;
}

VoiceId RecordingAudio::Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
                             const std::string& source) {
  if (!clip) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: Play(%s) without a clip; nothing played", source.c_str());
    return 0;
  }
  const auto start = table_.Begin(loop, [this](int ch) { return Sounding(ch); });
  if (start.channel < 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: all %d channels hold loops; '%s' not played", table_.channels(),
                clip->name.c_str());
    return 0;
  }
  double seconds = clip->seconds;
  if (!(seconds > 0)) seconds = WavSeconds(clip->wav).value_or(0);
  voices_[start.channel] = Voice{clip->name, seconds, 0, ClampVolume(volume), loop};
  played_.push_back({clip->name, source, ClampVolume(volume), loop});
  return start.id;
}

void RecordingAudio::Stop(VoiceId voice) {
  table_.End(voice);
}

void RecordingAudio::SetVolume(VoiceId voice, float volume) {
  const int ch = table_.ChannelOf(voice);
  if (ch >= 0) voices_[ch].volume = ClampVolume(volume);
}

bool RecordingAudio::IsPlaying(VoiceId voice) const {
  const int ch = table_.ChannelOf(voice);
  return ch >= 0 && Sounding(ch);
}

void RecordingAudio::PauseAll(bool paused) {
  paused_ = paused;
}

std::vector<AudioDevice::Played> RecordingAudio::TakePlayed() {
  std::vector<Played> out;
  out.swap(played_);
  return out;
}

void RecordingAudio::Advance(double seconds) {
  if (paused_ || !(seconds > 0)) return;
  for (int ch = 0; ch < table_.channels(); ++ch) {
    if (table_.VoiceOn(ch) != 0) voices_[ch].elapsed += seconds;
  }
}

float RecordingAudio::VolumeOf(VoiceId voice) const {
  const int ch = table_.ChannelOf(voice);
  return ch >= 0 && Sounding(ch) ? voices_[ch].volume : 0;
}

}  // namespace platform
