// The master stage every sound passes on its way out: gain staging per voice and a look-ahead
// limiter, shared by the sound card's output and the headless device's software mix.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kMixRate = 44100;  // frames a second, stereo interleaved

// The gain a voice of `source` ("bgm" music, anything else an effect) at `volume` (0..1) is mixed
// with. Both kinds leave headroom, so a burst of effects over the music needs little limiting.
float BusGain(std::string_view source, float volume);

// A stereo peak limiter that never lets a sample reach full scale. It looks a few milliseconds
// ahead, so the gain is already down when a peak arrives (no clipped attack), and recovers slowly
// enough not to pump. The output is late by `latencyFrames()`.
class MasterLimiter {
 public:
  MasterLimiter();

  // `mix`: interleaved stereo, full scale 1.0, any level. Writes as many 16-bit frames to `out`.
  void Process(const float* mix, int16_t* out, int frames);
  // The same, in place, as floats (for tests and measurements).
  void Process(float* mix, int frames);

  static int latencyFrames();
  static float ceiling();               // the highest output amplitude, 0..1
  float gain() const { return gain_; }  // the gain applied to the last frame
  // Frames that came out more than 1 dB down (a change a listener may notice), and the lowest gain.
  int64_t limitedFrames() const { return limited_; }
  float minGain() const { return minGain_; }

 private:
  static constexpr int kBlockFrames = 64;
  float Step(float left, float right, float* outLeft, float* outRight);
  bool PassesUntouched(const float* mix, int frames) const;
  void ProcessBlock(float* mix, int frames);  // in place, at most kBlockFrames

  std::vector<float> delay_;  // stereo frames waiting for their gain
  std::vector<float> need_;   // monotonic queue of (required gain) for the sliding minimum
  std::vector<int64_t> needAt_;
  size_t needHead_ = 0, needTail_ = 0;
  std::vector<float> box_;  // the last latencyFrames() held gains, averaged into the applied one
  double boxSum_ = 0;
  float held_ = 1;
  float cut_ = 0;  // 1 - held_
  float gain_ = 1;
  int64_t frame_ = 0;
  int64_t limited_ = 0;
  int64_t unityFrames_ = 0;  // frames in a row held at gain 1
  float minGain_ = 1;
};

}  // namespace platform
