// The master stage: a limiter that never reaches full scale, leaves quiet sound untouched and
// recovers without pumping; and the headless device's software mix through it.
#include "platform/mix_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/recording_audio.h"
#include "tests/platform/wav_fixture.h"

namespace platform {
namespace {

std::vector<float> Sine(double hz, float amplitude, int frames) {
  std::vector<float> v(2 * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const auto s = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / kMixRate));
    v[2 * static_cast<size_t>(i)] = s;
    v[2 * static_cast<size_t>(i) + 1] = -s;
  }
  return v;
}

float Peak(const std::vector<float>& v) {
  float p = 0;
  for (float x : v) p = std::max(p, std::fabs(x));
  return p;
}

TEST(MasterLimiterTest, AStackOfFullScaleVoicesNeverReachesFullScale) {
  // Thirty-two full-scale voices starting together, the worst a full mixer can do, with the
  // sharpest attack there is: from silence to 32 in one sample.
  std::vector<float> mix(2 * 4096, 0.0f);
  for (int voice = 0; voice < 32; ++voice) {
    const auto tone = Sine(300.0 + 97 * voice, 1.0f, 4096);
    for (size_t i = 2 * 1000; i < mix.size(); ++i) mix[i] += tone[i] >= 0 ? 1.0f : -1.0f;
  }
  MasterLimiter limiter;
  std::vector<int16_t> out(mix.size());
  limiter.Process(mix.data(), out.data(), 4096);
  int peak = 0;
  for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LE(peak, std::lround(MasterLimiter::ceiling() * 32767));
  EXPECT_GE(peak, std::lround(0.95f * MasterLimiter::ceiling() * 32767)) << "limited, not silenced";
}

TEST(MasterLimiterTest, SoundBelowTheCeilingPassesUntouched) {
  const int frames = kMixRate / 2;
  auto in = Sine(110.0, 0.8f, frames);
  auto out = in;
  MasterLimiter limiter;
  limiter.Process(out.data(), frames);
  const size_t late = 2 * static_cast<size_t>(MasterLimiter::latencyFrames());
  for (size_t i = late; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], in[i - late]) << "sample " << i;
  EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

// A loud passage is held down evenly (no gain riding each wave of a bass note, which a player
// hears as a rattle), and once it ends the music comes back to its level within half a second.
TEST(MasterLimiterTest, HoldsALoudPassageEvenlyAndRecoversWithoutPumping) {
  MasterLimiter limiter;
  auto loud = Sine(82.0, 2.0f, kMixRate);  // one second, twice what fits
  std::vector<float> gains;
  for (int i = 0; i < kMixRate; ++i) {
    limiter.Process(&loud[2 * static_cast<size_t>(i)], 1);
    if (i > kMixRate / 2) gains.push_back(limiter.gain());
  }
  const auto [lo, hi] = std::minmax_element(gains.begin(), gains.end());
  EXPECT_LT(*hi / *lo, 1.03f) << "the gain rides the waveform";
  EXPECT_LE(Peak(loud), MasterLimiter::ceiling());

  auto quiet = Sine(440.0, 0.3f, kMixRate / 2);
  limiter.Process(quiet.data(), kMixRate / 2);
  EXPECT_GT(limiter.gain(), 0.99f);
}

// Quiet stretches skip the limiter's work block by block; that must not change a sample. A burst is
// limited the same way whatever size the device's buffers have, and once its cut has faded out (well
// within two seconds) the sound passes exactly as it came in.
TEST(MasterLimiterTest, BufferSizeDoesNotChangeTheOutputAndACutEndsCompletely) {
  const int frames = 3 * kMixRate;
  auto in = Sine(440.0, 0.5f, frames);
  for (size_t i = 2 * static_cast<size_t>(kMixRate); i < 2 * static_cast<size_t>(kMixRate + 2000); ++i) in[i] *= 4;
  auto whole = in, byFrame = in, odd = in;
  MasterLimiter a, b, c;
  a.Process(whole.data(), frames);
  for (int i = 0; i < frames; ++i) b.Process(&byFrame[2 * static_cast<size_t>(i)], 1);
  for (int at = 0; at < frames; at += 1000) c.Process(&odd[2 * static_cast<size_t>(at)], std::min(1000, frames - at));
  for (size_t i = 0; i < whole.size(); ++i) {
    ASSERT_EQ(whole[i], byFrame[i]) << "sample " << i;
    ASSERT_EQ(whole[i], odd[i]) << "sample " << i;
  }
  EXPECT_LT(a.minGain(), 0.5f);
  const size_t late = 2 * static_cast<size_t>(MasterLimiter::latencyFrames());
  for (size_t i = 2 * static_cast<size_t>(5 * kMixRate / 2); i < whole.size(); ++i)
    ASSERT_EQ(whole[i], in[i - late]) << "sample " << i;
  EXPECT_EQ(a.gain(), 1.0f);
}

TEST(MasterLimiterTest, BrokenSamplesComeOutSilentNotLoud) {
  std::vector<float> mix = {NAN, NAN, INFINITY, -INFINITY, 0.5f, 0.5f};
  std::vector<int16_t> out(2 * 200, 1);
  mix.resize(out.size(), 0.0f);
  MasterLimiter limiter;
  limiter.Process(mix.data(), out.data(), 200);
  for (int16_t s : out) EXPECT_LE(std::abs(static_cast<int>(s)), 16384);
}

TEST(BusGainTest, EffectsAndMusicLeaveHeadroomAndFollowTheirVolume) {
  EXPECT_LT(BusGain("sfx", 1), 1);
  EXPECT_LT(BusGain("oneshot", 1), 1);
  EXPECT_LT(BusGain("bgm", 1), 1);
  EXPECT_FLOAT_EQ(BusGain("oneshot", 0.5f), 0.5f * BusGain("oneshot", 1));
  EXPECT_FLOAT_EQ(BusGain("bgm", 0.25f), 0.25f * BusGain("bgm", 1));
  EXPECT_FLOAT_EQ(BusGain("sfx", 0), 0);
  EXPECT_FLOAT_EQ(BusGain("sfx", NAN), 0);
}

// The headless device mixes what it plays exactly as the sound card's output does, so scripts can
// measure the mix: each voice at its bus gain, late by the limiter's look-ahead.
TEST(RecordingMixTest, MixesVoicesAtTheirBusGainAndCountsFullScale) {
  RecordingAudio audio;
  EXPECT_FALSE(audio.MixCapture("").has_value()) << "nothing kept before it is asked for";
  ASSERT_TRUE(audio.BeginMixCapture());
  auto clip = wav_fixture::MakeToneClip(1, "tone", 0.5);
  audio.Play(clip, 0.5f, false, "sfx");
  audio.Advance(0.25);
  auto report = audio.MixCapture("");
  ASSERT_TRUE(report.has_value());
  EXPECT_NEAR(report->seconds, 0.25, 1.0 / kMixRate);
  EXPECT_EQ(report->fullScale, 0);
  EXPECT_NEAR(report->sumPeak, wav_fixture::kAmplitude * BusGain("sfx", 0.5f), 2.0f / 32767);
  EXPECT_EQ(report->limitedSeconds, 0) << "a quiet voice is never limited";
  const auto& out = audio.captured();
  const float expected = wav_fixture::kAmplitude * BusGain("sfx", 0.5f);
  EXPECT_NEAR(report->peak, expected, 2.0f / 32767);
  for (int i = 0; i < MasterLimiter::latencyFrames(); ++i) EXPECT_EQ(out[2 * static_cast<size_t>(i)], 0);

  // Many loud voices at once: limited, never full scale.
  for (int i = 0; i < 20; ++i) audio.Play(clip, 1.0f, false, "oneshot");
  audio.Advance(0.25);
  report = audio.MixCapture("");
  EXPECT_EQ(report->fullScale, 0);
  EXPECT_LE(report->peak, MasterLimiter::ceiling() + 1.0f / 32767);
  EXPECT_GT(report->peak, 0.8f * MasterLimiter::ceiling());
  EXPECT_GT(report->sumPeak, 1) << "the sum would have clipped";
  EXPECT_GT(report->limitedSeconds, 0.2);
  EXPECT_LT(report->minGain, 0.1f);
}

}  // namespace
}  // namespace platform
