// Ice sounds: four different block breaks ("glass1" … "glass4") and the soft landing tick ("fall").
//
// A break is a crack (a very short broadband burst), the shatter (noise through a few resonant
// bands), the block's own ring (inharmonic high partials) and shards tinkling down afterwards.
// The four variants differ in every one of those, so a run of breaks never sounds like a loop.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art/audio_clips.h"
#include "art/audio_dsp.h"
#include "art/audio_instruments.h"
#include "art/audio_mix.h"

namespace art::audio {

namespace {

struct Band {
  float hz, q, gain;
};

struct IceBreak {
  float seconds;
  uint32_t seed;
  float crackGain;
  float secondCrack;  // seconds after the first; 0 for none
  float thunkHz, thunkGain;
  Band bands[3];
  float shatterT60;
  float ringHz;
  Partial ring[4];
  int shards;
  float shardSpread;  // seconds over which shards keep falling
  float shardLowHz, shardHighHz;
  bool shardsFall;  // shard pitches step downwards, like pieces bouncing away
};

// Any of the four may play for any block, so all four are mastered to the same loudness: by their
// peaks the bright, fine one came out 8 dB louder than the chunky one.
constexpr float kBreakLoudness = -20.0f;

void AddCrack(Mix& mix, int start, const IceBreak& b, uint32_t seed, float gain) {
  const int n = Frames(0.03);
  std::vector<float> v(static_cast<size_t>(n));
  Noise noise(seed);
  Biquad hp;
  hp.HighPass(1800.0f, 0.7f);
  const float decay = DecayPerSample(0.012f);
  float amp = 1.0f;
  for (int i = 0; i < n; ++i) {
    v[static_cast<size_t>(i)] = amp * hp.Process(noise.Next());
    amp = Settle(amp * decay);
  }
  FadeEdges(v.data(), n, 3, n / 3);
  mix.Add(v, start, gain * b.crackGain, 0.0f, 0.2f);
}

void AddShatter(Mix& mix, const IceBreak& b) {
  const int n = Frames(std::min(b.seconds, b.shatterT60 * 1.2f));
  std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
  Noise noise(b.seed * 7u + 1u);
  Biquad bl[3], br[3];
  for (int k = 0; k < 3; ++k) {
    bl[k].BandPass(b.bands[k].hz, b.bands[k].q);
    br[k].BandPass(b.bands[k].hz * 1.06f, b.bands[k].q);
  }
  const float decay = DecayPerSample(b.shatterT60);
  float amp = 1.0f;
  for (int i = 0; i < n; ++i) {
    const float a = noise.Next(), c = noise.Next();
    float yl = 0, yr = 0;
    for (int k = 0; k < 3; ++k) {
      yl += b.bands[k].gain * bl[k].Process(a);
      yr += b.bands[k].gain * br[k].Process(c);
    }
    // Grainy amplitude: ice does not hiss evenly, it crackles.
    const float grain = 0.55f + 0.45f * std::fabs(noise.Next());
    l[static_cast<size_t>(i)] = amp * grain * yl;
    r[static_cast<size_t>(i)] = amp * grain * yr;
    amp = Settle(amp * decay);
  }
  FadeEdges(l.data(), n, 8, n / 4);
  FadeEdges(r.data(), n, 8, n / 4);
  mix.Add(l, 0, 0.9f, -0.6f, 0.25f);
  mix.Add(r, 0, 0.9f, 0.6f, 0.25f);
}

void AddThunk(Mix& mix, const IceBreak& b) {
  if (b.thunkGain <= 0) return;
  const Partial body[] = {{1.0f, 1.0f, 0.07f}, {1.63f, 0.4f, 0.04f}};
  std::vector<float> v;
  RenderPartials(b.thunkHz, body, 2, 0.12f, v);
  mix.Add(v, 0, b.thunkGain, 0.0f, 0.1f);
}

void AddRing(Mix& mix, const IceBreak& b) {
  std::vector<float> v;
  RenderPartials(b.ringHz, b.ring, 4, std::min(b.seconds, 0.9f), v);
  mix.Add(v, Frames(0.002), 0.5f, 0.15f, 0.45f);
}

void AddShards(Mix& mix, const IceBreak& b) {
  Noise rnd(b.seed * 131u + 17u);
  std::vector<float> v;
  float hz = b.shardHighHz;
  for (int k = 0; k < b.shards; ++k) {
    const float u = static_cast<float>(k + 1) / static_cast<float>(b.shards);
    const float t = 0.015f + b.shardSpread * u * u * rnd.Uniform(0.8f, 1.0f);
    if (b.shardsFall) {
      hz = std::max(b.shardLowHz, hz * rnd.Uniform(0.8f, 0.95f));
    } else {
      hz = rnd.Uniform(b.shardLowHz, b.shardHighHz);
    }
    const Partial tink[] = {
        {1.0f, 1.0f, rnd.Uniform(0.05f, 0.14f)}, {1.58f + rnd.Uniform(0.0f, 0.2f), 0.5f, 0.05f}, {2.9f, 0.2f, 0.03f}};
    RenderPartials(hz, tink, 3, 0.2f, v);
    const float g = 0.34f * (1.0f - 0.55f * u) * rnd.Uniform(0.5f, 1.0f);
    mix.Add(v, Frames(t), g, rnd.Uniform(-0.85f, 0.85f), 0.4f);
  }
}

Pcm RenderIceBreak(const IceBreak& b) {
  MasterSettings m;
  m.loudness = kBreakLoudness;
  m.reverb = true;
  m.room = {0.6f, 7000.0f, 0.45f, 4.0f, 0.22f};
  m.fadeInFrames = Frames(0.0008);
  m.fadeOutFrames = Frames(0.03);
  Mix mix(Frames(b.seconds), m);
  AddCrack(mix, 0, b, b.seed, 1.0f);
  if (b.secondCrack > 0) AddCrack(mix, Frames(b.secondCrack), b, b.seed + 99u, 0.7f);
  AddShatter(mix, b);
  AddThunk(mix, b);
  AddRing(mix, b);
  AddShards(mix, b);
  return mix.Finish();
}

// 1: bright and crisp. 2: a chunky, lower block. 3: fine and tinkly. 4: a double crack with shards
// bouncing away downwards.
constexpr IceBreak kBreaks[4] = {
    {0.42f,
     11,
     0.9f,
     0,
     520.0f,
     0.25f,
     {{3400, 5, 0.9f}, {5200, 6, 0.7f}, {7800, 4, 0.5f}},
     0.08f,
     2650.0f,
     {{1.0f, 0.5f, 0.25f}, {1.73f, 0.35f, 0.18f}, {2.61f, 0.25f, 0.12f}, {3.9f, 0.15f, 0.08f}},
     9,
     0.22f,
     3000.0f,
     7500.0f,
     false},
    {0.46f,
     23,
     1.0f,
     0,
     380.0f,
     0.6f,
     {{2100, 4, 0.9f}, {3700, 5, 0.6f}, {6100, 4, 0.4f}},
     0.11f,
     1720.0f,
     {{1.0f, 0.5f, 0.2f}, {1.59f, 0.35f, 0.16f}, {2.47f, 0.25f, 0.1f}, {3.31f, 0.12f, 0.07f}},
     6,
     0.2f,
     2200.0f,
     5200.0f,
     false},
    {0.52f,
     37,
     0.6f,
     0,
     640.0f,
     0.12f,
     {{4600, 7, 0.7f}, {6900, 8, 0.6f}, {9300, 6, 0.4f}},
     0.06f,
     3350.0f,
     {{1.0f, 0.45f, 0.3f}, {1.41f, 0.3f, 0.22f}, {2.23f, 0.25f, 0.15f}, {3.07f, 0.15f, 0.1f}},
     15,
     0.34f,
     3800.0f,
     9000.0f,
     false},
    {0.5f,
     53,
     1.0f,
     0.028f,
     460.0f,
     0.35f,
     {{2800, 5, 0.8f}, {4400, 6, 0.7f}, {6600, 5, 0.45f}},
     0.09f,
     2230.0f,
     {{1.0f, 0.5f, 0.22f}, {1.82f, 0.3f, 0.16f}, {2.71f, 0.22f, 0.11f}, {4.15f, 0.12f, 0.07f}},
     10,
     0.3f,
     1900.0f,
     6800.0f,
     true},
};

}  // namespace

Pcm SynthGlass(int variant) {
  return RenderIceBreak(kBreaks[std::clamp(variant, 1, 4) - 1]);
}

Pcm SynthFall() {
  // A block landing on the stack: a soft knock with a small icy tick on top.
  MasterSettings m;
  m.level = 0.5f;
  m.fadeInFrames = Frames(0.001);
  m.fadeOutFrames = Frames(0.01);
  Mix mix(Frames(0.16), m);
  const float* sine = SineTable();
  const int n = Frames(0.15);
  std::vector<float> v(static_cast<size_t>(n));
  float drop = 90.0f, amp = 1.0f;
  const float dropDecay = DecayPerSample(0.05f), ampDecay = DecayPerSample(0.1f);
  uint32_t phase = 0;
  for (int i = 0; i < n; ++i) {
    phase += PhaseStep(150.0f + drop);
    drop = Settle(drop * dropDecay);
    v[static_cast<size_t>(i)] = amp * SineAt(sine, phase);
    amp = Settle(amp * ampDecay);
  }
  FadeEdges(v.data(), n, Frames(0.002), Frames(0.02));
  mix.Add(v, 0, 1.0f, 0.0f);
  static constexpr Partial kTick[] = {{1.0f, 1.0f, 0.03f}, {1.47f, 0.5f, 0.02f}, {2.26f, 0.3f, 0.012f}};
  RenderPartials(2350.0f, kTick, 3, 0.06f, v);
  mix.Add(v, Frames(0.001), 0.28f, 0.0f);
  return mix.Finish();
}

}  // namespace art::audio
