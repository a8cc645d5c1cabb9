// Percussion: barrel drum, wood block, kick, snare, clap, hats, cymbal, shaker.
#include <algorithm>
#include <cmath>

#include "art/audio_dsp.h"
#include "art/audio_instruments.h"

namespace art::audio {

// The seed picks the noise of the skin layer; pitch and envelopes depend on hz and seconds alone.
// At least one frame is produced, even for a zero length.
void RenderTangGu(float hz, float seconds, uint32_t seed, std::vector<float>& out) {
  const int n = std::max(1, Frames(seconds));
  out.resize(static_cast<size_t>(n));
  const float* sine = SineTable();
  Noise noise(seed);
  Biquad skin;
  skin.BandPass(hz * 4.5f, 0.9f);
  // A struck head starts sharp and settles down onto its pitch.
  float drop = 0.55f;
  const float dropDecay = DecayPerSample(0.12f);
  const float ampDecay = DecayPerSample(seconds * 0.85f);
  const float modeDecay = DecayPerSample(seconds * 0.35f);
  const float skinDecay = DecayPerSample(0.06f);
  float amp = 1.0f, mode = 0.32f, skinAmp = 0.35f;
  uint32_t p1 = 0, p2 = 0;
  const int attack = Frames(0.002);
  for (int i = 0; i < n; ++i) {
    // The drop is a ratio of the base pitch: a drum at 80 Hz starts at 124 Hz and is practically
    // at 80 after 0.12 s. Both phases accumulate rather than being computed from i, so the
    // changing pitch causes no jump, and they wrap by unsigned overflow at each full cycle.
    const float f = hz * (1.0f + drop);
    drop = Settle(drop * dropDecay);
    p1 += PhaseStep(f);
    p2 += PhaseStep(f * 1.51f);
    float v = amp * SineAt(sine, p1) + mode * SineAt(sine, p2) + skinAmp * skin.Process(noise.Next());
    amp = Settle(amp * ampDecay);
    mode = Settle(mode * modeDecay);
    skinAmp = Settle(skinAmp * skinDecay);
    // This ramp over the first 88 frames is the fade-in, which is why FadeEdges gets 0 for it
    // below.
    if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
    out[static_cast<size_t>(i)] = v;
  }
  FadeEdges(out.data(), n, 0, std::min(n / 4, Frames(0.03)));
}

void RenderWoodBlock(float hz, std::vector<float>& out) {
  static constexpr Partial kBlock[] = {{1.0f, 1.0f, 0.09f}, {2.71f, 0.4f, 0.05f}, {4.93f, 0.15f, 0.025f}};
  // This must come first: RenderPartials sizes and overwrites the buffer, and the noise is then
  // added on top.
  RenderPartials(hz, kBlock, 3, 0.16f, out);
  // The strike itself: a tick of band-passed noise.
  Noise noise(static_cast<uint32_t>(hz));
  Biquad band;
  band.BandPass(hz * 2.2f, 1.5f);
  const float decay = DecayPerSample(0.012f);
  float amp = 0.6f;
  const int n = std::min(static_cast<int>(out.size()), Frames(0.03));
  for (int i = 0; i < n; ++i) {
    out[static_cast<size_t>(i)] += amp * band.Process(noise.Next());
    amp = Settle(amp * decay);
  }
  // The end was already faded by RenderPartials; only the added tick needs a soft start.
  FadeEdges(out.data(), static_cast<int>(out.size()), 8, 0);
}

void RenderKick(std::vector<float>& out) {
  const int n = Frames(0.42);
  out.resize(static_cast<size_t>(n));
  const float* sine = SineTable();
  Noise noise(99);
  Biquad click;
  click.BandPass(3200.0f, 0.8f);
  // Here the drop is in Hz, not a ratio: the pitch falls from 178 Hz to 48 Hz.
  float drop = 130.0f, amp = 1.0f, clickAmp = 0.5f;
  const float dropDecay = DecayPerSample(0.09f), ampDecay = DecayPerSample(0.38f), clickDecay = DecayPerSample(0.008f);
  uint32_t phase = 0;
  for (int i = 0; i < n; ++i) {
    phase += PhaseStep(48.0f + drop);
    drop = Settle(drop * dropDecay);
    // Clipping after the envelope makes the saturation fade with the note: at amp 1 a sine peak of
    // 1.6 comes out near 0.88, while at amp 0.1 the curve is almost linear. The click is added
    // afterwards and stays unsaturated.
    const float body = SoftClip(1.6f * amp * SineAt(sine, phase)) * 0.93f;
    out[static_cast<size_t>(i)] = body + clickAmp * click.Process(noise.Next());
    amp = Settle(amp * ampDecay);
    clickAmp = Settle(clickAmp * clickDecay);
  }
  FadeEdges(out.data(), n, 6, Frames(0.03));
}

void RenderSnare(uint32_t seed, std::vector<float>& out) {
  static constexpr Partial kBody[] = {{1.0f, 0.55f, 0.11f}, {1.78f, 0.3f, 0.07f}};
  RenderPartials(188.0f, kBody, 2, 0.3f, out);
  Noise noise(seed);
  Biquad hp, bp;
  hp.HighPass(1400.0f, 0.7f);
  bp.BandPass(4200.0f, 0.6f);
  float amp = 0.85f;
  const float decay = DecayPerSample(0.2f);
  for (float& v : out) {
    // Both filters take the same noise sample, so they shape one sound; a second draw would also
    // change the sequence a seed gives.
    const float nz = noise.Next();
    v += amp * (hp.Process(nz) * 0.7f + bp.Process(nz) * 0.6f);
    amp = Settle(amp * decay);
  }
  FadeEdges(out.data(), static_cast<int>(out.size()), 6, Frames(0.03));
}

void RenderClap(uint32_t seed, std::vector<float>& out) {
  const int n = Frames(0.34);
  out.resize(static_cast<size_t>(n));
  Noise noise(seed);
  Biquad bp, hp;
  bp.BandPass(1250.0f, 1.3f);
  hp.HighPass(700.0f, 0.7f);
  // Several hands a few milliseconds apart, then the room.
  const int bursts[] = {0, Frames(0.009), Frames(0.019), Frames(0.027)};
  const float burstDecay = DecayPerSample(0.028f), tailDecay = DecayPerSample(0.2f);
  float tail = 0.6f;
  float burst[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (int i = 0; i < n; ++i) {
    float env = 0;
    for (int b = 0; b < 4; ++b) {
      // A burst holds its full level until its start frame and decays only from then on. When the
      // fourth enters at 27 ms, the envelope is its 1.0, the tail's 0.6 and about 0.15 left of the
      // earlier three, roughly 1.75.
      if (i >= bursts[b]) {
        env += burst[b];
        burst[b] = Settle(burst[b] * burstDecay);
      }
    }
    if (i >= bursts[3]) {
      env += tail;
      tail = Settle(tail * tailDecay);
    }
    out[static_cast<size_t>(i)] = env * hp.Process(bp.Process(noise.Next())) * 1.8f;
  }
  FadeEdges(out.data(), n, 4, Frames(0.03));
}

void RenderHat(float seconds, uint32_t seed, std::vector<float>& out) {
  // The extra 30 percent lets the envelope reach about -78 dB before the buffer ends.
  const int n = std::max(1, Frames(seconds * 1.3f));
  out.resize(static_cast<size_t>(n));
  Noise noise(seed);
  Biquad hp, bp;
  hp.HighPass(7200.0f, 0.8f);
  bp.BandPass(10500.0f, 1.2f);
  const float decay = DecayPerSample(seconds);
  float amp = 1.0f;
  for (int i = 0; i < n; ++i) {
    const float nz = noise.Next();
    out[static_cast<size_t>(i)] = amp * (hp.Process(nz) + 0.6f * bp.Process(nz));
    amp = Settle(amp * decay);
  }
  FadeEdges(out.data(), n, 4, std::min(n / 4, Frames(0.02)));
}

void RenderCymbal(float seconds, uint32_t seed, std::vector<float>& out) {
  static constexpr Partial kMetal[] = {{1.0f, 0.10f, 1.0f},  {1.47f, 0.08f, 0.8f}, {2.09f, 0.07f, 0.9f},
                                       {2.56f, 0.06f, 0.6f}, {3.17f, 0.05f, 0.7f}, {3.92f, 0.04f, 0.5f}};
  // The partials keep their own decay times whatever the length, so in a long cymbal the noise,
  // whose decay scales with seconds, outlasts them.
  RenderPartials(1830.0f, kMetal, 6, seconds, out);
  const int n = static_cast<int>(out.size());
  Noise noise(seed);
  Biquad hp, bp;
  hp.HighPass(3800.0f, 0.7f);
  bp.BandPass(7600.0f, 0.9f);
  const float decay = DecayPerSample(seconds * 0.8f);
  float amp = 0.9f;
  for (int i = 0; i < n; ++i) {
    const float nz = noise.Next();
    out[static_cast<size_t>(i)] += amp * (0.7f * hp.Process(nz) + 0.5f * bp.Process(nz));
    amp = Settle(amp * decay);
  }
  FadeEdges(out.data(), n, 30, std::min(n / 3, Frames(0.1)));
}

void RenderShaker(float seconds, uint32_t seed, std::vector<float>& out) {
  const int n = std::max(1, Frames(seconds));
  out.resize(static_cast<size_t>(n));
  Noise noise(seed);
  Biquad bp;
  bp.BandPass(6500.0f, 1.4f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // The two slopes meet at 1 a quarter of the way in. Squaring bends them into a swell: at t =
    // 0.625 env is 0.5 and the gain 0.25.
    const float env = t < 0.25f ? t / 0.25f : (1.0f - t) / 0.75f;
    out[static_cast<size_t>(i)] = env * env * bp.Process(noise.Next());
  }
  FadeEdges(out.data(), n, 8, 8);
}

}  // namespace art::audio
