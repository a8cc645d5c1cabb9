// The audio device of headless runs and of machines without sound: nothing is heard, everything is
// recorded, and on request the output is mixed in software through the same master stage as the
// sound card's, so a script can measure what a player would hear.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/mix_bus.h"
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
  bool BeginMixCapture() override;
  std::optional<MixReport> MixCapture(const std::string& wavPath) override;

  // The current volume of a playing voice (0 if it is not playing), for tests of fades and sliders.
  float VolumeOf(VoiceId voice) const;
  // Every voice still sounding: clip name and volume.
  std::vector<std::pair<std::string, float>> SoundingVoices() const;
  bool paused() const { return paused_; }
  // The mixed output kept since BeginMixCapture, 16-bit stereo at kMixRate.
  const std::vector<int16_t>& captured() const { return captured_; }

 private:
  struct Voice {
    std::string clip;
    double seconds = 0;  // clip length
    double elapsed = 0;
    float volume = 0;
    bool loop = false;
    std::shared_ptr<const ClipData> data;
    std::string source;
    int64_t frame = 0;  // the next frame to mix
  };
  using Samples = std::shared_ptr<const std::vector<int16_t>>;  // stereo frames
  bool Sounding(int channel) const;
  const Samples& SamplesOf(const ClipData& clip);
  void Mix(int frames);

  VoiceTable table_;
  std::vector<Voice> voices_;  // by channel
  std::vector<Played> played_;
  bool paused_ = false;

  bool capturing_ = false;
  double pendingFrames_ = 0;
  std::unordered_map<uint64_t, Samples> samples_;  // by clip id
  MasterLimiter limiter_;
  std::vector<float> bus_;
  std::vector<int16_t> captured_;
  int64_t fullScale_ = 0;
  int peak_ = 0;
  float sumPeak_ = 0;
};

// Mixer volumes are 0..1; anything else (NaN included) is clamped so a bad slider cannot blast.
float ClampVolume(float volume);

}  // namespace platform
