// Gain staging and the look-ahead limiter of the master stage.
#include "platform/mix_bus.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Headroom per kind of voice. Both kinds are mastered near full scale. The music plays under
// everything, so it sits lowest; effects stay about 4 dB above it at equal volumes, so a break is
// still heard over the day's music at the first-run volumes (effects used to play at full volume
// whatever their control said, 6 dB above the music). At those volumes the biggest chains stay
// below the ceiling; with both controls at full the limiter takes a few decibels off their peaks.
constexpr float kMusicGain = 0.5f;
constexpr float kEffectGain = 0.8f;

constexpr float kCeiling = 0.891f;  // -1 dBFS: no output sample comes near full scale
constexpr int kLookAhead = 96;      // 2.2 ms: the gain has ramped down when the peak arrives
constexpr double kReleaseSeconds = 0.1;
constexpr float kAudibleCut = 0.891f;  // -1 dB: a smaller change of level goes unnoticed

// The gain rises back towards 1 with this time constant once a peak has passed: slow enough that a
// limited burst does not make the music breathe, fast enough that the next bar is back at level.
const float kReleaseKeep = static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * kMixRate)));

float Clamp01(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return v > 1 ? 1 : v;
}

int16_t ToS16(float x) {
  const float v = std::clamp(x, -kCeiling, kCeiling) * 32767.0f;
  return static_cast<int16_t>(static_cast<int>(v + (v < 0 ? -0.5f : 0.5f)));  // lround, without its call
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

  // Kept as the cut below 1, not the gain: near 1 a float gain rises by less than its precision and
  // a release would stall a hair below 1 for ever. The last millionth is ended outright.
  cut_ = std::max(cut_ * kReleaseKeep, 1.0f - need_[needHead_]);
  if (cut_ < 1e-6f) cut_ = 0;
  held_ = 1.0f - cut_;
  unityFrames_ = cut_ == 0 ? unityFrames_ + 1 : 0;
  const size_t slot = static_cast<size_t>(frame_ % kLookAhead);
  boxSum_ += static_cast<double>(held_) - box_[slot];
  box_[slot] = held_;
  if (unityFrames_ >= kLookAhead) boxSum_ = kLookAhead;  // all ones: no rounding left over from a cut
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

// Most of the time nothing is near the ceiling and no cut is still fading out: then a block only
// passes through the delay, which saves nearly all of the limiter's work on the sound thread.
bool MasterLimiter::PassesUntouched(const float* mix, int frames) const {
  if (unityFrames_ < kLookAhead || (needHead_ != needTail_ && need_[needHead_] < 1.0f)) return false;
  for (int i = 0; i < 2 * frames; ++i)
    if (!(std::fabs(mix[i]) <= kCeiling)) return false;  // NaN included
  return true;
}

void MasterLimiter::ProcessBlock(float* mix, int frames) {
  if (PassesUntouched(mix, frames)) {
    for (int i = 0; i < frames; ++i) {
      const size_t slot = static_cast<size_t>(frame_ % kLookAhead);
      const float l = mix[2 * i], r = mix[2 * i + 1];
      mix[2 * i] = delay_[2 * slot];
      mix[2 * i + 1] = delay_[2 * slot + 1];
      delay_[2 * slot] = l;
      delay_[2 * slot + 1] = r;
      ++frame_;
    }
    // Every gain in the window is 1: the newest one stands for all of them.
    needHead_ = 0;
    needTail_ = 1;
    need_[0] = 1.0f;
    needAt_[0] = frame_ - 1;
    unityFrames_ += frames;
    return;
  }
  for (int i = 0; i < frames; ++i) {
    float l = 0, r = 0;
    Step(mix[2 * i], mix[2 * i + 1], &l, &r);
    mix[2 * i] = std::clamp(l, -kCeiling, kCeiling);
    mix[2 * i + 1] = std::clamp(r, -kCeiling, kCeiling);
  }
}

void MasterLimiter::Process(const float* mix, int16_t* out, int frames) {
  float block[2 * kBlockFrames];
  for (int at = 0; at < frames; at += kBlockFrames) {
    const int n = std::min(kBlockFrames, frames - at);
    std::copy_n(mix + 2 * at, 2 * n, block);
    ProcessBlock(block, n);
    for (int i = 0; i < 2 * n; ++i) out[2 * at + i] = ToS16(block[i]);
  }
}

void MasterLimiter::Process(float* mix, int frames) {
  for (int at = 0; at < frames; at += kBlockFrames) ProcessBlock(mix + 2 * at, std::min(kBlockFrames, frames - at));
}

}  // namespace platform
