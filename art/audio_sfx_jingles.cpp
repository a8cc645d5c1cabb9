// Cheerful effect clips: the shuffle prop ("item"), combo calls ("combo", "nice", "hurray") and the
// perfect-clear cheer ("wow"). Each step up the combo ladder is longer, fuller and brighter.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art/audio_clips.h"
#include "art/audio_dsp.h"
#include "art/audio_instruments.h"
#include "art/audio_mix.h"
#include "art/audio_sfx.h"

namespace art::audio {

namespace {

MasterSettings JingleMaster(float level) {
  MasterSettings m;
  m.level = level;
  m.reverb = true;
  m.room = {1.1f, 6500.0f, 0.7f, 8.0f, 0.28f};
  m.fadeInFrames = Frames(0.002);
  m.fadeOutFrames = Frames(0.04);
  return m;
}

// Brass-like chord: detuned saws through a low-pass that opens with the attack.
void AddBrass(Mix& mix, int start, const int* midi, int count, float gate, float gain) {
  std::vector<float> v;
  for (int k = 0; k < count; ++k) {
    BassNote b;
    b.hz = MidiHz(static_cast<float>(midi[k]));
    b.detune = 0.003f;
    b.gate = gate;
    b.release = 0.18f;
    b.cutoff = 1400.0f;
    b.envAmount = 2600.0f;
    b.filterDecay = 0.25f;
    b.sub = 0.0f;
    b.phase = 0.37f * static_cast<float>(k);
    b.halfRate = true;
    RenderBass(b, v);
    FadeEdges(v.data(), static_cast<int>(v.size()), Frames(0.012), 0);  // brass swells in, it does not click
    const float pan = count > 1 ? -0.4f + 0.8f * static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
    mix.Add(v, start, 1.5f * gain, pan, 0.3f);
  }
}

// A voice-like "wow": a buzzing source through three formant bands gliding from "oo" to "ah" and
// back, with the pitch rising and falling like a delighted exclamation.
void AddWowVoice(Mix& mix, int start, float seconds, float pitch, float gain, uint32_t seed) {
  const int n = Frames(seconds);
  std::vector<float> v(static_cast<size_t>(n));
  BlepOsc osc;
  Noise noise(seed);
  Biquad f1, f2, f3;
  const float* sine = SineTable();
  uint32_t vib = 0;
  const uint32_t vibStep = PhaseStep(5.5f);
  struct Vowel {
    float f1, f2, f3;
  };
  constexpr Vowel kOo{320, 760, 2300}, kAh{760, 1200, 2600}, kOh{450, 850, 2400};
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  float hz = pitch;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    if ((i & 31) == 0) {
      Vowel vw;
      if (t < 0.12f) {
        vw = kOo;
      } else if (t < 0.38f) {
        const float u = (t - 0.12f) / 0.26f;
        vw = {lerp(kOo.f1, kAh.f1, u), lerp(kOo.f2, kAh.f2, u), lerp(kOo.f3, kAh.f3, u)};
      } else if (t < 0.6f) {
        vw = kAh;
      } else {
        const float u = std::min(1.0f, (t - 0.6f) / 0.3f);
        vw = {lerp(kAh.f1, kOh.f1, u), lerp(kAh.f2, kOh.f2, u), lerp(kAh.f3, kOh.f3, u)};
      }
      f1.BandPass(vw.f1, 5.0f);
      f2.BandPass(vw.f2, 7.0f);
      f3.BandPass(vw.f3, 9.0f);
      // Up a fifth into the vowel, then falling away below the start.
      const float contour = t < 0.35f ? t / 0.35f : 1.0f - 1.6f * (t - 0.35f);
      hz = pitch * std::exp2(contour * 7.0f / 12.0f);
    }
    const float vibrato = 1.0f + 0.012f * SineAt(sine, vib);
    vib += vibStep;
    const float src = osc.Saw(hz * vibrato / static_cast<float>(kRate)) + 0.15f * noise.Next();
    const float env = t < 0.08f ? t / 0.08f : (t > 0.75f ? std::max(0.0f, (1.0f - t) / 0.25f) : 1.0f);
    v[static_cast<size_t>(i)] = env * (1.0f * f1.Process(src) + 0.7f * f2.Process(src) + 0.25f * f3.Process(src));
  }
  FadeEdges(v.data(), n, Frames(0.01), Frames(0.03));
  mix.Add(v, start, gain, 0.0f, 0.25f);
}

}  // namespace

Pcm SynthItem() {
  // Shuffling the board: a swirl of air, little card-like ticks, and a harp sweeping up.
  Mix mix(Frames(1.15), JingleMaster(0.84f));
  AddWhoosh(mix, 0, 0.75f, 350.0f, 4200.0f, 0.6f, 401);
  std::vector<float> v;
  for (int k = 0; k < 8; ++k) {
    RenderWoodBlock(1900.0f + 170.0f * static_cast<float>(k % 4), v);
    mix.Add(v, Frames(0.05 + 0.055 * k), 0.22f, k % 2 ? 0.5f : -0.5f, 0.1f);
  }
  static constexpr int kRun[] = {kG4, kA4, kB4, kD5, kE5, kG5, kA5, kB5, kD6, kE6, kG6};
  AddHarpRun(mix, Frames(0.12), kRun, 11, 0.045f, 0.36f, 410);
  AddSparkles(mix, Frames(0.55), 0.45f, 6, 0.2f, 420);
  return mix.Finish();
}

Pcm SynthCombo() {
  // A quick coin-like rising triad with a glint on top.
  Mix mix(Frames(0.6), JingleMaster(0.72f));
  static constexpr int kUp[] = {kG5, kB5, kD6};
  AddBlipArpeggio(mix, 0, kUp, 3, 0.055f, 0.05f, 0.5f);
  static constexpr int kTop[] = {kG6};
  AddBellArpeggio(mix, Frames(0.165), kTop, 1, 0.0f, 0.45f, 0.4f);
  AddSparkles(mix, Frames(0.18), 0.25f, 3, 0.18f, 501);
  return mix.Finish();
}

Pcm SynthNice() {
  // Two rising steps answered by a bright chord that glitters away.
  Mix mix(Frames(1.1), JingleMaster(0.8f));
  static constexpr int kCall[] = {kD5, kG5, kB5, kD6, kG6};
  AddBlipArpeggio(mix, 0, kCall, 5, 0.07f, 0.06f, 0.42f);
  static constexpr int kChord[] = {kG5, kB5, kD6, kG6};
  std::vector<float> v;
  for (int k = 0; k < 4; ++k) {
    LeadNote n;
    n.hz = MidiHz(static_cast<float>(kChord[k]));
    n.gate = 0.35f;
    n.release = 0.3f;
    n.width = 0.5f;
    n.triangle = 0.8f;
    n.cutoff = 5000.0f;
    n.vibrato = 0.15f;
    n.phase = 0.29f * static_cast<float>(k);
    n.halfRate = true;
    RenderLead(n, v);
    mix.Add(v, Frames(0.35), 0.2f, -0.45f + 0.3f * static_cast<float>(k), 0.35f);
  }
  static constexpr int kBells[] = {kB6, kD7};
  AddBellArpeggio(mix, Frames(0.35), kBells, 2, 0.06f, 0.28f, 0.6f);
  AddSparkles(mix, Frames(0.4), 0.55f, 7, 0.2f, 601);
  return mix.Finish();
}

Pcm SynthHurray() {
  // A little fanfare: triplet pick-up, a held major chord in brass that swells, a drum roll under
  // the pick-up, a cymbal and confetti.
  Mix mix(Frames(1.8), JingleMaster(0.94f));
  static constexpr int kPickup[] = {kD5};
  const float triplet = 0.085f;
  for (int k = 0; k < 3; ++k) AddBrass(mix, Frames(triplet * static_cast<float>(k)), kPickup, 1, 0.06f, 0.24f);
  static constexpr int kChord[] = {kG4, kB4, kD5};
  AddBrass(mix, Frames(triplet * 3), kChord, 3, 0.8f, 0.27f);
  static constexpr int kTop[] = {kG5, kB5, kD6, kG6};
  AddBlipArpeggio(mix, Frames(triplet * 3), kTop, 4, 0.06f, 0.24f, 0.2f);
  std::vector<float> v;
  for (int k = 0; k < 3; ++k) {
    RenderSnare(700u + static_cast<uint32_t>(k), v);
    mix.Add(v, Frames(0.08 * k), 0.08f + 0.04f * static_cast<float>(k), 0.1f, 0.2f);
  }
  RenderCymbal(0.8f, 711, v);
  mix.Add(v, Frames(triplet * 3), 0.16f, -0.2f, 0.3f);
  AddImpact(mix, Frames(triplet * 3), 60.0f, 0.35f, 712);
  AddSparkles(mix, Frames(triplet * 3 + 0.05), 1.1f, 10, 0.2f, 713);
  return mix.Finish();
}

Pcm SynthWow() {
  // The board is empty: a delighted "wow" over a harp sweep and a shimmering chord.
  Mix mix(Frames(1.6), JingleMaster(0.92f));
  AddWowVoice(mix, Frames(0.02), 0.95f, 196.0f, 0.75f, 801);
  static constexpr int kRun[] = {kG4, kB4, kD5, kE5, kG5, kB5, kD6, kE6, kG6, kB6};
  AddHarpRun(mix, 0, kRun, 10, 0.05f, 0.28f, 810);
  static constexpr int kChord[] = {kG5, kB5, kD6};
  AddBellArpeggio(mix, Frames(0.5), kChord, 3, 0.0f, 0.22f, 0.85f);
  AddSparkles(mix, Frames(0.5), 0.9f, 12, 0.2f, 820);
  return mix.Finish();
}

}  // namespace art::audio
