// Gain staging and the look-ahead limiter of the master stage.
#include "platform/mix_bus.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Headroom per kind of voice. The music is mastered near full scale and is rarely alone; effects
// arrive in bursts (a nine-block break stacks five glass sounds, a landing and a cheer), so they
// sit lower and the sum of a burst at full volumes exceeds the ceiling only by a few decibels.
constexpr float kMusicGain = 0.8f;
constexpr float kEffectGain = 0.6f;

constexpr float kCeiling = 0.891f;  // -1 dBFS: no output sample comes near full scale
constexpr int kLookAhead = 96;      // 2.2 ms: the gain has ramped down when the peak arrives
constexpr double kReleaseSeconds = 0.1;
constexpr float kAudibleCut = 0.891f;  // -1 dB: a smaller change of level goes unnoticed

// The gain rises back towards 1 with this time constant once a peak has passed: slow enough that a
// limited burst does not make the music breathe, fast enough that the next bar is back at level.
const float kRelease = static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * kMixRate)));

float Clamp01(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return v > 1 ? 1 : v;
}

int16_t ToS16(float x) {
  const float v = std::clamp(x, -kCeiling, kCeiling) * 32767.0f;
  return static_cast<int16_t>(std::lround(v));
}

}  // namespace

float BusGain(std::string_view source, float volume) {
  return Clamp01(volume) * (source == "bgm" ? kMusicGain : kEffectGain);
}

MasterLimiter::MasterLimiter()
    : delay_(2 * kLookAhead, 0.0f),
      need_(kLookAhead + 2, 1.0f),
      needAt_(kLookAhead + 2, 0),
      box_(kLookAhead, 1.0f),
      boxSum_(kLookAhead) {}

int MasterLimiter::latencyFrames() {
  return kLookAhead;
}
float MasterLimiter::ceiling() {
  return kCeiling;
}

// The frame that comes out is the one that went in kLookAhead frames ago. Its gain is the average
// of the last kLookAhead held gains, and each of those is at most the gain any frame in the
// kLookAhead + 1 frames up to it needs, the frame coming out included: so no output frame can
// exceed the ceiling, and the gain still moves smoothly.
float MasterLimiter::Step(float left, float right, float* outLeft, float* outRight) {
  if (!std::isfinite(left) || !std::isfinite(right)) left = right = 0;  // a broken voice must not blast
  const float peak = std::max(std::fabs(left), std::fabs(right));
  const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;

  // Sliding minimum of the needed gain over the window, as a ring of increasing values.
  const size_t cap = need_.size();
  while (needHead_ != needTail_ && needAt_[needHead_] < frame_ - kLookAhead) needHead_ = (needHead_ + 1) % cap;
  while (needHead_ != needTail_ && need_[(needTail_ + cap - 1) % cap] >= needed)
    needTail_ = (needTail_ + cap - 1) % cap;
  need_[needTail_] = needed;
  needAt_[needTail_] = frame_;
  needTail_ = (needTail_ + 1) % cap;

  held_ = std::min(need_[needHead_], held_ + (1.0f - held_) * kRelease);
  const size_t slot = static_cast<size_t>(frame_ % kLookAhead);
  boxSum_ += static_cast<double>(held_) - box_[slot];
  box_[slot] = held_;
  gain_ = static_cast<float>(boxSum_ / kLookAhead);
  if (gain_ < kAudibleCut) ++limited_;
  minGain_ = std::min(minGain_, gain_);

  *outLeft = delay_[2 * slot] * gain_;
  *outRight = delay_[2 * slot + 1] * gain_;
  delay_[2 * slot] = left;
  delay_[2 * slot + 1] = right;
  ++frame_;
  return gain_;
}

void MasterLimiter::Process(const float* mix, int16_t* out, int frames) {
  for (int i = 0; i < frames; ++i) {
    float l = 0, r = 0;
    Step(mix[2 * i], mix[2 * i + 1], &l, &r);
    out[2 * i] = ToS16(l);
    out[2 * i + 1] = ToS16(r);
  }
}

void MasterLimiter::Process(float* mix, int frames) {
  for (int i = 0; i < frames; ++i) {
    float l = 0, r = 0;
    Step(mix[2 * i], mix[2 * i + 1], &l, &r);
    mix[2 * i] = std::clamp(l, -kCeiling, kCeiling);
    mix[2 * i + 1] = std::clamp(r, -kCeiling, kCeiling);
  }
}

}  // namespace platform
