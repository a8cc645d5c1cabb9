// Day theme "game": a bright, bouncy chip-pop loop in C major for square lead, saw bass and drums.
//
// 16 bars at 128 bpm (30 s). Form A A' B A'': a hook over I-V-vi-IV, its answer reaching up to E6,
// a lyrical middle with held chords and a lighter beat, and a last phrase that drives four to the
// floor with glockenspiel sparkles before the turnaround on G leads back to the top.
#include <algorithm>
#include <vector>

#include "art/audio_clips.h"
#include "art/audio_dsp.h"
#include "art/audio_instruments.h"
#include "art/audio_mix.h"
#include "art/audio_score.h"

namespace art::audio {

namespace {

constexpr int kBars = 16;
constexpr double kBpm = 128.0;
// Fixed master gain (the piece is streamed, so it cannot be normalised after the fact): brings the
// loudest moment to about -0.7 dB going into the soft limiter, which holds it under -1 dBFS.
constexpr float kMasterGain = 0.5f;

enum : int {
  B4 = 71,
  C5 = 72,
  D5 = 74,
  E5 = 76,
  F5 = 77,
  G5 = 79,
  A5 = 81,
  B5 = 83,
  C6 = 84,
  D6 = 86,
  E6 = 88,
  F6 = 89
};

// A chord: bass root and a close voicing around middle C; two per bar where the harmony moves faster.
struct Chord {
  int bass;
  int tones[3];
};
constexpr Chord kC{36, {60, 64, 67}}, kG{43, {59, 62, 67}}, kAm{45, {60, 64, 69}}, kF{41, {60, 65, 69}},
    kEm{40, {59, 64, 67}}, kDm{38, {62, 65, 69}};
struct BarHarmony {
  Chord first, second;  // second half of the bar
};
constexpr BarHarmony kHarmony[kBars] = {
    {kC, kC},   {kG, kG}, {kAm, kAm}, {kF, kF}, {kC, kC}, {kG, kG}, {kF, kF},   {kG, kG},
    {kAm, kAm}, {kF, kF}, {kC, kC},   {kG, kG}, {kF, kF}, {kG, kG}, {kEm, kAm}, {kDm, kG},
};

constexpr Note kMelody[] = {
    // A: the hook.
    {0, 0, 0.5f, E5},
    {0, 0.5f, 0.5f, G5},
    {0, 1, 1, C6},
    {0, 2, 0.5f, B5},
    {0, 2.5f, 0.5f, G5},
    {0, 3, 0.5f, A5},
    {0, 3.5f, 0.5f, G5},
    {1, 0, 0.5f, D5},
    {1, 0.5f, 0.5f, G5},
    {1, 1, 1, B5},
    {1, 2, 0.5f, A5},
    {1, 2.5f, 0.5f, G5},
    {1, 3, 1, D5},
    {2, 0, 0.5f, C5},
    {2, 0.5f, 0.5f, E5},
    {2, 1, 1, A5},
    {2, 2, 0.5f, G5},
    {2, 2.5f, 0.5f, E5},
    {2, 3, 0.5f, G5},
    {2, 3.5f, 0.5f, A5},
    {3, 0, 0.75f, F5},
    {3, 0.75f, 0.25f, E5},
    {3, 1, 0.5f, F5},
    {3, 1.5f, 0.5f, A5},
    {3, 2, 1.5f, C6, kVibrato},
    // A': the answer climbs higher.
    {4, 0, 0.5f, E5},
    {4, 0.5f, 0.5f, G5},
    {4, 1, 0.5f, C6},
    {4, 1.5f, 0.5f, D6},
    {4, 2, 1, E6, kAccent},
    {4, 3, 0.5f, D6},
    {4, 3.5f, 0.5f, C6},
    {5, 0, 1, B5},
    {5, 1, 0.5f, G5},
    {5, 1.5f, 0.5f, A5},
    {5, 2, 0.5f, B5},
    {5, 2.5f, 0.5f, D6},
    {5, 3, 1, B5},
    {6, 0, 0.5f, A5},
    {6, 0.5f, 0.5f, C6},
    {6, 1, 0.5f, A5},
    {6, 1.5f, 0.5f, G5},
    {6, 2, 0.5f, F5},
    {6, 2.5f, 0.5f, A5},
    {6, 3, 1, C6},
    {7, 0, 0.5f, B5},
    {7, 0.5f, 0.5f, A5},
    {7, 1, 0.5f, G5},
    {7, 1.5f, 0.5f, F5},
    {7, 2, 1.5f, D5, kVibrato},
    {7, 3.5f, 0.5f, E5},
    // B: longer, singing notes.
    {8, 0, 1.5f, C6, kVibrato},
    {8, 1.5f, 0.5f, B5},
    {8, 2, 0.5f, A5},
    {8, 2.5f, 1.5f, E5, kVibrato},
    {9, 0, 1.5f, F5, kVibrato},
    {9, 1.5f, 0.5f, A5},
    {9, 2, 0.5f, C6},
    {9, 2.5f, 1.5f, A5, kVibrato},
    {10, 0, 1.5f, G5, kVibrato},
    {10, 1.5f, 0.5f, E5},
    {10, 2, 0.5f, G5},
    {10, 2.5f, 1.5f, C6, kVibrato},
    {11, 0, 1, D6},
    {11, 1, 0.5f, B5},
    {11, 1.5f, 0.5f, G5},
    {11, 2, 0.5f, D6},
    {11, 2.5f, 0.5f, B5},
    {11, 3, 0.5f, A5},
    {11, 3.5f, 0.5f, B5},
    // A'': the high point and the turnaround.
    {12, 0, 0.5f, C6},
    {12, 0.5f, 0.5f, A5},
    {12, 1, 0.5f, F5},
    {12, 1.5f, 0.5f, A5},
    {12, 2, 0.5f, C6},
    {12, 2.5f, 1.5f, F6, kVibrato | kAccent},
    {13, 0, 0.5f, D6},
    {13, 0.5f, 0.5f, B5},
    {13, 1, 0.5f, G5},
    {13, 1.5f, 0.5f, B5},
    {13, 2, 0.5f, D6},
    {13, 2.5f, 0.5f, F6},
    {13, 3, 1, D6},
    {14, 0, 1, E6},
    {14, 1, 1, B5},
    {14, 2, 1, C6},
    {14, 3, 1, A5},
    {15, 0, 0.5f, F5},
    {15, 0.5f, 0.5f, A5},
    {15, 1, 1, D6},
    {15, 2, 0.5f, B5},
    {15, 2.5f, 0.5f, G5},
    {15, 3, 0.5f, B4},
    {15, 3.5f, 0.5f, D5},
};

enum Patch : uint32_t { kLeadPatch = 1, kLeadSoftPatch, kBassPatch, kStabPatch, kHoldPatch, kGlockPatch };

struct Render {
  Meter meter{kBpm, 4};
  Mix mix;
  Score score;
  VoiceCache cache;
  Noise feel{77031};
  std::vector<float> kick, clap, snare, hat, hatSoft, openHat, crash;

  Render(int frames, const MasterSettings& master) : mix(frames, master) {}

  // Every voice here is a cached or pre-rendered buffer that outlives the score.
  void Place(const std::vector<float>& v, int at, float gain, float pan, float verb = 0, float echo = 0) {
    const std::vector<float>* voice = &v;
    score.At(at, [this, voice, at, gain, pan, verb, echo] { mix.Add(*voice, at, gain, pan, verb, echo); });
  }

  const std::vector<float>& Lead(int midi, float beats, uint8_t style, bool soft) {
    const float gate = meter.Seconds(beats) * (beats <= 0.5f ? 0.7f : 0.88f);
    const int key = Frames(gate) + ((style & kVibrato) ? 1 << 24 : 0);
    return cache.Get(VoiceKey(soft ? kLeadSoftPatch : kLeadPatch, midi, key), [&](std::vector<float>& out) {
      LeadNote n;
      n.hz = MidiHz(static_cast<float>(soft ? midi - 12 : midi));
      n.gate = gate;
      n.release = 0.07f;
      n.width = soft ? 0.5f : 0.32f;
      n.triangle = soft ? 1.0f : 0.25f;
      n.cutoff = soft ? 3000.0f : 4300.0f;
      n.decay = 0.18f;
      n.sustain = 0.65f;
      n.vibrato = (style & kVibrato) ? 0.22f : 0.0f;
      n.halfRate = soft;  // the soft double is a triangle under 3 kHz
      RenderLead(n, out);
    });
  }

  void Melody() {
    for (const Note& n : kMelody) {
      const int at = meter.At(n.bar, n.beat);
      const float accent = (n.style & kAccent) ? 1.15f : 1.0f;
      const bool singing = n.bar >= 8 && n.bar < 12;
      Place(Lead(n.midi, n.len, n.style, false), at, 0.3f * accent, -0.08f, 0.12f, 0.3f);
      // The middle section is doubled an octave down by a soft triangle.
      if (singing) Place(Lead(n.midi, n.len, n.style, true), at, 0.32f, 0.25f, 0.15f);
    }
  }

  void BassNote(int midi, int bar, double beat, float beats, float gain) {
    const float gate = meter.Seconds(beats) * 0.8f;
    const std::vector<float>& v = cache.Get(VoiceKey(kBassPatch, midi, Frames(gate)), [&](std::vector<float>& out) {
      audio::BassNote b;
      b.hz = MidiHz(static_cast<float>(midi));
      b.gate = gate;
      b.release = 0.04f;
      b.cutoff = 380.0f;
      b.envAmount = 2200.0f;
      b.filterDecay = 0.09f;
      b.sub = 0.45f;
      b.halfRate = true;
      RenderBass(b, out);
    });
    Place(v, meter.At(bar, beat), gain, 0.0f);
  }

  void Bass() {
    for (int bar = 0; bar < kBars; ++bar) {
      const BarHarmony& h = kHarmony[bar];
      if (bar >= 8 && bar < 12) {
        // Middle section: a syncopated figure under the held chords.
        const int r = h.first.bass;
        BassNote(r, bar, 0, 0.75f, 0.5f);
        BassNote(r + 12, bar, 0.75, 0.25f, 0.34f);
        BassNote(r, bar, 1.5, 0.5f, 0.42f);
        BassNote(r + 7, bar, 2.5, 0.5f, 0.4f);
        BassNote(r + 12, bar, 3, 0.5f, 0.34f);
        BassNote(r, bar, 3.5, 0.5f, 0.4f);
        continue;
      }
      // Octave bounce on eighths, with the fifth near the end of the bar.
      static constexpr int kOffsets[8] = {0, 12, 0, 12, 0, 12, 7, 12};
      for (int k = 0; k < 8; ++k) {
        const Chord& c = k < 4 ? h.first : h.second;
        int midi = c.bass + kOffsets[k];
        if (bar == 15 && k == 7) midi = 47;  // B walks up into the C of the top
        const float len = (k % 2 == 0) ? 0.45f : 0.3f;
        BassNote(midi, bar, k * 0.5, len, k % 2 == 0 ? 0.5f : 0.36f);
      }
    }
  }

  void Chords() {
    for (int bar = 0; bar < kBars; ++bar) {
      const BarHarmony& h = kHarmony[bar];
      const bool held = bar >= 8 && bar < 12;
      for (int half = 0; half < 2; ++half) {
        const Chord& c = half == 0 ? h.first : h.second;
        for (int t = 0; t < 3; ++t) {
          const int midi = c.tones[t];
          const float pan = -0.45f + 0.45f * static_cast<float>(t);
          if (held) {
            const float gate = meter.Seconds(1.9);
            const auto& v = cache.Get(VoiceKey(kHoldPatch, midi, Frames(gate)), [&](std::vector<float>& out) {
              LeadNote n;
              n.hz = MidiHz(static_cast<float>(midi));
              n.gate = gate;
              n.release = 0.2f;
              n.attack = 0.05f;
              n.width = 0.5f;
              n.triangle = 0.5f;
              n.cutoff = 1600.0f;
              n.sustain = 0.8f;
              n.phase = 0.31f * static_cast<float>(t);
              n.halfRate = true;
              RenderLead(n, out);
            });
            Place(v, meter.At(bar, half * 2), 0.07f, pan, 0.35f);
            continue;
          }
          // Off-beat stabs: the bounce of the groove.
          const float gate = meter.Seconds(0.16);
          const auto& v = cache.Get(VoiceKey(kStabPatch, midi, Frames(gate)), [&](std::vector<float>& out) {
            LeadNote n;
            n.hz = MidiHz(static_cast<float>(midi));
            n.gate = gate;
            n.release = 0.06f;
            n.width = 0.3f;
            n.cutoff = 2600.0f;
            n.decay = 0.05f;
            n.sustain = 0.5f;
            n.phase = 0.31f * static_cast<float>(t);
            n.halfRate = true;
            RenderLead(n, out);
          });
          for (int k = 0; k < 2; ++k) {
            Place(v, meter.At(bar, half * 2 + k + 0.5), 0.085f, pan, 0.2f);
          }
        }
      }
    }
  }

  void Sparkles() {
    // Glockenspiel sixteenths over the chord in the last phrase.
    static constexpr Partial kGlock[] = {{1.0f, 0.7f, 0.7f}, {2.76f, 0.25f, 0.25f}, {5.4f, 0.12f, 0.1f}};
    for (int bar = 12; bar < kBars; ++bar) {
      for (int k = 0; k < 16; ++k) {
        const Chord& c = k < 8 ? kHarmony[bar].first : kHarmony[bar].second;
        static constexpr int kUp[4] = {0, 1, 2, 1};
        const int midi = c.tones[kUp[k % 4]] + 24 + (k % 8 >= 4 ? 12 : 0);
        const auto& v = cache.Get(VoiceKey(kGlockPatch, midi, 0), [&](std::vector<float>& out) {
          RenderPartials(MidiHz(static_cast<float>(midi)), kGlock, 3, 0.7f, out);
        });
        const float g = (k % 4 == 0 ? 0.07f : 0.045f) * feel.Uniform(0.85f, 1.0f);
        Place(v, meter.At(bar, k * 0.25), g, 0.5f, 0.3f, 0.3f);
      }
    }
  }

  void Drums() {
    RenderKick(kick);
    RenderClap(31, clap);
    RenderSnare(32, snare);
    RenderHat(0.045f, 33, hat);
    RenderHat(0.03f, 34, hatSoft);
    RenderHat(0.28f, 35, openHat);
    RenderCymbal(1.6f, 36, crash);
    for (int bar = 0; bar < kBars; ++bar) {
      const bool middle = bar >= 8 && bar < 12;
      const bool drive = bar >= 12;
      if (drive) {
        for (int b = 0; b < 4; ++b) Place(kick, meter.At(bar, b), 0.72f, 0.0f);
      } else {
        Place(kick, meter.At(bar, 0), 0.72f, 0.0f);
        Place(kick, meter.At(bar, 2), 0.68f, 0.0f);
        if (!middle) Place(kick, meter.At(bar, 2.5), 0.5f, 0.0f);
      }
      for (int b = 1; b < 4; b += 2) {
        Place(clap, meter.At(bar, b), middle ? 0.32f : 0.42f, 0.05f, 0.2f);
        if (drive) Place(snare, meter.At(bar, b), 0.22f, -0.05f, 0.1f);
      }
      const int steps = drive ? 16 : 8;
      for (int k = 0; k < steps; ++k) {
        const double beat = k * 4.0 / steps;
        if (bar % 2 == 1 && beat == 3.5) {
          Place(openHat, meter.At(bar, beat), 0.14f, 0.35f, 0.1f);
          continue;
        }
        const bool off = std::fmod(beat, 1.0) == 0.5;
        Place(off ? hat : hatSoft, meter.At(bar, beat), (off ? 0.17f : 0.1f) * feel.Uniform(0.85f, 1.0f), 0.35f);
      }
      if (bar == 7 || bar == 15) {
        for (int k = 0; k < 4; ++k) {
          Place(snare, meter.At(bar, 3 + 0.25 * k), 0.16f + 0.07f * static_cast<float>(k), -0.1f, 0.15f);
        }
      }
      if (bar == 0 || bar == 8 || bar == 12) Place(crash, meter.At(bar, 0), bar == 8 ? 0.12f : 0.16f, -0.3f, 0.2f);
    }
  }
};

}  // namespace

Pcm SynthGame() {
  const Meter meter(kBpm, 4);
  MasterSettings m;
  m.loopFrames = meter.Bars(kBars);
  m.gain = kMasterGain;
  m.reverb = true;
  m.room = {1.3f, 6000.0f, 0.8f, 12.0f, 0.26f};
  m.echo = true;
  m.delay = {meter.Seconds(0.75), 0.28f, 4000.0f, 0.35f, 0.2f};
  Render r(m.loopFrames + Frames(2.5), m);
  r.Melody();
  r.Bass();
  r.Chords();
  r.Sparkles();
  r.Drums();
  r.score.Play();
  return r.mix.Finish();
}

}  // namespace art::audio
