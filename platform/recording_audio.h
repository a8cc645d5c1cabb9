// The audio device of headless runs and of machines without sound: nothing is heard, everything is recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/voice_table.h"

namespace platform {

class RecordingAudio final : public AudioDevice {
 public:
  RecordingAudio();

  VoiceId Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
               const std::string& source) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void PauseAll(bool paused) override;
  std::vector<Played> TakePlayed() override;
  void Advance(double seconds) override;

  // The current volume of a playing voice (0 if it is not playing), for tests of fades and sliders.
  float VolumeOf(VoiceId voice) const;
  bool paused() const { return paused_; }

 private:
  struct Voice {
    std::string clip;
    double seconds = 0;  // clip length
    double elapsed = 0;
    float volume = 0;
    bool loop = false;
  };
  bool Sounding(int channel) const;

  VoiceTable table_;
  std::vector<Voice> voices_;  // by channel
  std::vector<Played> played_;
  bool paused_ = false;
};

// Mixer volumes are 0..1; anything else (NaN included) is clamped so a bad slider cannot blast.
float ClampVolume(float volume);

}  // namespace platform
