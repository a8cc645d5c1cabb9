// Shared effect gestures: sparkles, bell and blip arpeggios, impacts, whooshes, harp runs.
#include "art/audio_sfx.h"

#include <algorithm>
#include <cmath>

#include "art/audio_dsp.h"
#include "art/audio_instruments.h"

namespace art::audio {

namespace {

// Turns short gestures into sound on a mix that the caller owns and finishes. Each helper renders
// mono voices into scratch buffers, then adds them at `start` (a frame index) plus an offset
// worked out in seconds, with its own gain, pan and reverb amount. Helpers keep no state between
// calls, so several can be layered on one mix. Those with noise or scatter draw it from the
// caller's seed.
constexpr Partial kMalletBell[] = {
    {1.0f, 0.8f, 1.0f}, {2.0f, 0.22f, 0.5f}, {3.01f, 0.12f, 0.3f}, {5.43f, 0.08f, 0.15f}};

}  // namespace

void AddSparkles(Mix& mix, int start, float seconds, int count, float gain, uint32_t seed) {
  Noise rnd(seed);
  static constexpr int kHigh[] = {kG6, kA6, kB6, kD7, kE6, kD7 + 5};
  static constexpr Partial kTing[] = {{1.0f, 0.8f, 0.28f}, {2.41f, 0.3f, 0.12f}, {4.1f, 0.12f, 0.06f}};
  // Each pitch rings the same way every time it is struck, so it is rendered once per call.
  std::vector<float> pings[6];
  for (int k = 0; k < count; ++k) {
    // The 1.4 power crowds pings towards the start: with 10 over one second, k = 1 lands near 0.04
    // s, k = 5 near 0.38 s and k = 9 near 0.86 s, before up to 20 ms of jitter.
    const float t = seconds * std::pow(static_cast<float>(k) / static_cast<float>(count), 1.4f);
    const uint32_t which = rnd.NextU() % 6;
    std::vector<float>& v = pings[which];
    if (v.empty()) RenderPartials(MidiHz(static_cast<float>(kHigh[which])), kTing, 3, 0.3f, v);
    const float g = gain * (1.0f - 0.6f * static_cast<float>(k) / static_cast<float>(count)) * rnd.Uniform(0.6f, 1.0f);
    mix.Add(v, start + Frames(t + rnd.Uniform(0.0f, 0.02f)), g, rnd.Uniform(-0.8f, 0.8f), 0.5f);
  }
}

void AddBellArpeggio(Mix& mix, int start, const int* midi, int count, float step, float gain, float ring) {
  std::vector<float> v;
  for (int k = 0; k < count; ++k) {
    RenderPartials(MidiHz(static_cast<float>(midi[k])), kMalletBell, 4, ring, v);
    // Notes spread evenly from -0.4 to 0.4, so five sit at -0.4, -0.2, 0, 0.2 and 0.4. A single
    // note is centred, which also avoids dividing by zero.
    const float pan = count > 1 ? -0.4f + 0.8f * static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
    mix.Add(v, start + Frames(step * static_cast<float>(k)), gain, pan, 0.35f);
  }
}

void AddBlipArpeggio(Mix& mix, int start, const int* midi, int count, float step, float gate, float gain) {
  std::vector<float> v;
  for (int k = 0; k < count; ++k) {
    LeadNote n;
    n.hz = MidiHz(static_cast<float>(midi[k]));
    n.gate = gate;
    n.release = 0.06f;
    n.width = 0.25f;
    n.triangle = 0.45f;
    n.cutoff = 6500.0f;
    n.decay = 0.08f;
    n.sustain = 0.55f;
    RenderLead(n, v);
    mix.Add(v, start + Frames(step * static_cast<float>(k)), gain, -0.1f + 0.1f * static_cast<float>(k % 3), 0.2f);
  }
}

void AddImpact(Mix& mix, int start, float hz, float gain, uint32_t seed) {
  const int n = Frames(0.28);
  std::vector<float> v(static_cast<size_t>(n));
  const float* sine = SineTable();
  // The body: a low sine that drops onto its pitch, driven a little into saturation. Nothing in it
  // reaches 2 kHz, so it is computed at a quarter of the rate and interpolated up.
  constexpr int kFactor = 4;
  // Interpolation below reads entry k + 1, which can reach n / 4 + 1, so two extra entries are
  // needed.
  const int m = n / kFactor + 2;
  std::vector<float> low(static_cast<size_t>(m));
  // The added drop starts at 2.5 times the pitch: for hz = 100 the sweep begins at 350 Hz and
  // sinks towards 100.
  float drop = hz * 2.5f, amp = 1.0f;
  // One pass of the low-rate loop spans four output samples, so per-sample decays are raised to
  // the fourth power and the phase step is multiplied by four.
  const float dropDecay = std::pow(DecayPerSample(0.07f), static_cast<float>(kFactor));
  const float ampDecay = std::pow(DecayPerSample(0.28f), static_cast<float>(kFactor));
  uint32_t phase = 0;
  for (int i = 0; i < m; ++i) {
    phase += PhaseStep(hz + drop) * kFactor;
    drop = Settle(drop * dropDecay);
    low[static_cast<size_t>(i)] = SoftClip(1.8f * amp * SineAt(sine, phase)) * 0.8f;
    amp = Settle(amp * ampDecay);
  }
  for (int i = 0; i < n; ++i) {
    const int k = i / kFactor;
    const float t = static_cast<float>(i % kFactor) * (1.0f / kFactor);
    v[static_cast<size_t>(i)] =
        low[static_cast<size_t>(k)] + (low[static_cast<size_t>(k + 1)] - low[static_cast<size_t>(k)]) * t;
  }
  // The smack: low-passed noise, gone within 60 ms.
  Noise noise(seed);
  Biquad smack;
  smack.LowPass(2400.0f, 0.8f);
  float noiseAmp = 0.7f;
  const float noiseDecay = DecayPerSample(0.04f);
  for (int i = 0, end = std::min(n, Frames(0.06)); i < end; ++i) {
    v[static_cast<size_t>(i)] += noiseAmp * smack.Process(noise.Next());
    noiseAmp *= noiseDecay;
  }
  FadeEdges(v.data(), n, 6, Frames(0.03));
  mix.Add(v, start, gain, 0.0f, 0.15f);
}

void AddWhoosh(Mix& mix, int start, float seconds, float fromHz, float toHz, float gain, uint32_t seed) {
  // At least one frame, since the envelope and the sweep divide by n.
  const int n = std::max(1, Frames(seconds));
  std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
  Noise noise(seed);
  Biquad bl, br;
  const float ratio = toHz / fromHz;
  auto envAt = [n](int i) {
    // The 0.7 power moves the peak forward to about 37% of the length. Clamping i holds the
    // envelope at its end value when the last block looks past n.
    return std::sin(kPi * std::pow(static_cast<float>(std::min(i, n)) / static_cast<float>(n), 0.7f));
  };
  // Filter and envelope move in blocks of 32 samples: smooth to the ear, a thirtieth of the cost.
  float env = 0, envStep = 0;
  for (int i = 0; i < n; ++i) {
    if ((i & 31) == 0) {
      // The sweep is geometric, equal times giving equal musical intervals: from 400 to 1600 Hz,
      // the midpoint is 800.
      const float hz = fromHz * std::pow(ratio, static_cast<float>(i) / static_cast<float>(n));
      bl.BandPass(hz, 2.2f);
      // The right band sits 12% higher and gets its own noise samples, so the two sides differ and
      // sound wide.
      br.BandPass(hz * 1.12f, 2.2f);
      env = envAt(i);
      envStep = (envAt(i + 32) - env) / 32.0f;
    }
    l[static_cast<size_t>(i)] = env * bl.Process(noise.Next());
    r[static_cast<size_t>(i)] = env * br.Process(noise.Next());
    env += envStep;
  }
  FadeEdges(l.data(), n, 16, 16);
  FadeEdges(r.data(), n, 16, 16);
  mix.Add(l, start, gain, -0.7f, 0.3f);
  mix.Add(r, start, gain, 0.7f, 0.3f);
}

void AddHarpRun(Mix& mix, int start, const int* midi, int count, float step, float gain, uint32_t seed) {
  std::vector<float> v;
  PluckNote p;
  p.decay = 1.4f;
  p.bright = 0.78f;
  p.pick = 0.14f;
  p.seconds = 0.65f;
  for (int k = 0; k < count; ++k) {
    p.hz = MidiHz(static_cast<float>(midi[k]));
    // A new seed per note varies the pluck's excitation along the run, yet the same call repeats
    // exactly.
    p.seed = seed + static_cast<uint32_t>(k);
    RenderPluck(p, v);
    const float pan = count > 1 ? -0.5f + static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
    mix.Add(v, start + Frames(step * static_cast<float>(k)), gain, pan, 0.4f);
  }
}

}  // namespace art::audio
