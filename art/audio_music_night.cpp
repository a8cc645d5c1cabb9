// Night theme "yuenangu": a calm pentatonic piece for plucked zither, bamboo flute and soft drums.
//
// 16 bars at 100 bpm in the yu mode on E (E G A B D). Form A A' B A'': the zither states the tune,
// answers it an octave higher, hands it to the flute over flowing broken chords, then returns.
// The barrel drum marks each bar, wood blocks keep the pulse, small bells open every phrase.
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
constexpr double kBpm = 100.0;
// Fixed master gain (the piece is streamed, so it cannot be normalised after the fact): brings the
// loudest moment to about -0.7 dB going into the soft limiter, which holds it under -1 dBFS.
constexpr float kMasterGain = 0.63f;

// Pitches of the mode.
enum : int {
  B2 = 47,
  D3 = 50,
  E3 = 52,
  G3 = 55,
  A3 = 57,
  B3 = 59,
  D4 = 62,
  E4 = 64,
  G4 = 67,
  A4 = 69,
  B4 = 71,
  D5 = 74,
  E5 = 76,
  G5 = 79,
  A5 = 81,
  B5 = 83,
  D6 = 86,
  E6 = 88,
  A2 = 45,
  G2 = 43
};

// Root of each bar; the broken chords and the bass follow it.
constexpr int kRoots[kBars] = {E3, D3, A2, B2, E3, G2, A2, E3, A2, G2, D3, E3, A2, D3, B2, E3};

// Zither tune (bars 0-7 and 12-15); bars 8-11 belong to the flute.
constexpr Note kZither[] = {
    // A: the question, settling on a long trembling B.
    {0, 0, 1, B4},
    {0, 1, 0.5f, E5},
    {0, 1.5f, 0.5f, D5},
    {0, 2, 1, B4},
    {0, 3, 0.5f, A4},
    {0, 3.5f, 0.5f, G4},
    {1, 0, 1.5f, A4, kVibrato},
    {1, 1.5f, 0.5f, B4},
    {1, 2, 1, D5},
    {1, 3, 0.5f, E5},
    {1, 3.5f, 0.5f, D5},
    {2, 0, 1, E5, kSlide},
    {2, 1, 0.5f, G5},
    {2, 1.5f, 0.5f, E5},
    {2, 2, 0.5f, D5},
    {2, 2.5f, 0.5f, B4},
    {2, 3, 1, A4},
    {3, 0, 3, B4, kTremolo},
    // A': the answer, an octave up, coming home to E.
    {4, 0, 1, E5, kAccent},
    {4, 1, 0.5f, G5},
    {4, 1.5f, 0.5f, A5},
    {4, 2, 1, B5},
    {4, 3, 0.5f, A5},
    {4, 3.5f, 0.5f, G5},
    {5, 0, 1, E5},
    {5, 1, 0.5f, D5},
    {5, 1.5f, 0.5f, E5},
    {5, 2, 1.5f, G5, kVibrato},
    {5, 3.5f, 0.5f, E5},
    {6, 0, 0.5f, D5},
    {6, 0.5f, 0.5f, E5},
    {6, 1, 0.5f, D5},
    {6, 1.5f, 0.5f, B4},
    {6, 2, 1, A4},
    {6, 3, 0.5f, G4},
    {6, 3.5f, 0.5f, A4},
    {7, 0, 1.5f, B4},
    {7, 1.5f, 0.5f, A4},
    {7, 2, 2, E4, kSlide | kVibrato},
    // A'': the tune from its high point, ending on a trembling E that leads back to the top.
    {12, 0, 1, A5, kAccent},
    {12, 1, 0.5f, B5},
    {12, 1.5f, 0.5f, A5},
    {12, 2, 0.5f, G5},
    {12, 2.5f, 0.5f, E5},
    {12, 3, 1, D5},
    {13, 0, 0.5f, E5},
    {13, 0.5f, 0.5f, G5},
    {13, 1, 0.5f, E5},
    {13, 1.5f, 0.5f, D5},
    {13, 2, 1.5f, B4, kVibrato},
    {13, 3.5f, 0.5f, D5},
    {14, 0, 1, E5},
    {14, 1, 0.5f, D5},
    {14, 1.5f, 0.5f, B4},
    {14, 2, 1, A4},
    {14, 3, 0.5f, B4},
    {14, 3.5f, 0.5f, A4},
    {15, 0, 1, G4},
    {15, 1, 0.5f, A4},
    {15, 1.5f, 0.5f, G4},
    {15, 2, 1.5f, E4, kSlide | kTremolo},
};

// Flute: the B section's tune, then a quiet counter-line under the last phrase.
constexpr Note kFlute[] = {
    {8, 0, 2, E5},
    {8, 2, 1, D5},
    {8, 3, 1, B4},
    {9, 0, 1.5f, D5},
    {9, 1.5f, 0.5f, E5},
    {9, 2, 2, G5},
    {10, 0, 1, A5, kSlide},
    {10, 1, 1, G5},
    {10, 2, 1, E5},
    {10, 3, 1, D5},
    {11, 0, 2.75f, E5, kSlide},
    {12, 0, 3.5f, E4},
    {13, 0, 2, D4},
    {13, 2, 2, B3},
    {14, 0, 2, A3},
    {14, 2, 1.75f, B3},
};

// Rapid strummed runs up or down the mode (the zither's signature sweep) leading into phrases.
struct Gliss {
  int bar;
  float beat;
  float span;  // beats
  int from, to;
  bool up;
};
constexpr Gliss kGlisses[] = {
    {3, 3, 1, E4, D5, true},         // into the answer
    {11, 3, 1, E6, E5, false},       // the zither takes the tune back from the flute
    {15, 3.5f, 0.5f, E4, A4, true},  // back to the top of the loop
};

bool InMode(int midi) {
  const int pc = midi % 12;
  return pc == 4 || pc == 7 || pc == 9 || pc == 11 || pc == 2;
}

// The chord tones above a root: fifth (or fourth where the fifth leaves the mode), octave, and the
// next tone of the mode above it.
void ChordTones(int root, int out[4]) {
  out[0] = root;
  out[1] = InMode(root + 7) ? root + 7 : root + 5;
  out[2] = root + 12;
  int top = root + 14;
  while (!InMode(top)) ++top;
  out[3] = top;
}

struct Render {
  Meter meter{kBpm, 4};
  Mix mix;
  Score score;
  Noise feel{20240917};
  std::vector<float> voice;
  VoiceCache cache;
  std::vector<float> deep, soft, block, blockLow, bell;

  std::vector<float> pad;

  Render(int frames, const MasterSettings& master) : mix(frames, master) {
    voice.reserve(static_cast<size_t>(Frames(3.5)));
  }

  // Player's hand: a few milliseconds of timing and a little dynamic from note to note.
  int Humanise(int frame) { return std::max(0, frame + static_cast<int>(feel.Uniform(-90.0f, 90.0f))); }
  float Dynamics() { return feel.Uniform(0.86f, 1.0f); }

  void PluckAt(const PluckNote& p, int at, float gain, float pan, float verb, float echo = 0) {
    score.At(at, [this, p, at, gain, pan, verb, echo] {
      RenderPluck(p, voice);
      mix.Add(voice, at, gain, pan, verb, echo);
    });
  }
  void SampleAt(const std::vector<float>& v, int at, float gain, float pan, float verb) {
    const std::vector<float>* sample = &v;
    score.At(at, [this, sample, at, gain, pan, verb] { mix.Add(*sample, at, gain, pan, verb); });
  }

  void Zither(const Note& n, uint32_t seed) {
    const float held = meter.Seconds(n.len);
    PluckNote p;
    p.hz = MidiHz(static_cast<float>(n.midi));
    p.decay = 2.4f;
    p.bright = 0.64f;
    p.pick = 0.11f;
    p.seconds = std::min(held + 0.45f, 1.5f);
    p.seed = seed;
    if (n.style & kSlide) {
      p.bendFrom = -2.0f;
      p.bendTime = 0.14f;
    }
    if (n.style & kVibrato) p.vibrato = 0.32f;
    const float gain = 0.5f * Dynamics() * ((n.style & kAccent) ? 1.2f : 1.0f);
    PluckAt(p, Humanise(meter.At(n.bar, n.beat)), gain, -0.18f, 0.32f, 0.2f);
    if (n.style & kTremolo) {
      // Re-strike every 32nd note after the first beat, swelling then fading.
      const int strikes = static_cast<int>((n.len - 0.5f) * 8.0f);
      PluckNote t = p;
      t.seconds = 0.22f;
      t.bendFrom = 0;
      t.vibrato = 0;
      t.bright = 0.6f;
      for (int k = 0; k < strikes; ++k) {
        t.seed = seed * 31u + static_cast<uint32_t>(k);
        const float shape = static_cast<float>(k) / static_cast<float>(strikes);
        const float g = 0.22f * (0.6f + 0.8f * shape * (1.0f - shape)) * Dynamics();
        PluckAt(t, meter.At(n.bar, n.beat + 0.5 + k * 0.125), g, -0.18f, 0.3f, 0.15f);
      }
    }
  }

  void GlissRun(const Gliss& g, uint32_t seed) {
    std::vector<int> notes;
    for (int m = std::min(g.from, g.to); m <= std::max(g.from, g.to); ++m) {
      if (InMode(m)) notes.push_back(m);
    }
    if (!g.up) std::reverse(notes.begin(), notes.end());
    const float step = g.span / static_cast<float>(notes.size());
    PluckNote p;
    p.decay = 1.6f;
    p.bright = 0.7f;
    p.pick = 0.13f;
    p.seconds = 0.6f;
    for (size_t k = 0; k < notes.size(); ++k) {
      p.hz = MidiHz(static_cast<float>(notes[k]));
      p.seed = seed + static_cast<uint32_t>(k);
      const float g2 = 0.2f + 0.16f * static_cast<float>(k) / static_cast<float>(notes.size());
      PluckAt(p, meter.At(g.bar, g.beat + step * static_cast<float>(k)), g2, 0.1f, 0.35f, 0.15f);
    }
  }

  // Broken chords and bass repeat the same strings over and over: each pitch is plucked in two
  // takes (two excitations) and reused, which sounds like a player and costs a fraction.
  const std::vector<float>& CachedPluck(uint32_t patch, int midi, int take, const PluckNote& shape) {
    return cache.Get(VoiceKey(patch, midi, take), [&](std::vector<float>& out) {
      PluckNote p = shape;
      p.hz = MidiHz(static_cast<float>(midi));
      p.seed = patch * 1000u + static_cast<uint32_t>(midi * 2 + take);
      RenderPluck(p, out);
    });
  }

  void Accompaniment() {
    PluckNote p;
    p.decay = 1.8f;
    p.bright = 0.42f;
    p.pick = 0.2f;
    p.seconds = 0.75f;
    int take = 0;
    for (int bar = 0; bar < kBars; ++bar) {
      int tones[4];
      ChordTones(kRoots[bar], tones);
      const bool flowing = bar >= 8 && bar < 12;  // the flute's section gets running eighths
      if (flowing) {
        static constexpr int kOrder[8] = {1, 2, 3, 2, 1, 2, 3, 2};
        for (int k = 0; k < 8; ++k) {
          const auto& v = CachedPluck(1, tones[kOrder[k]] + 12, ++take & 1, p);
          const float g = (k % 2 == 0 ? 0.2f : 0.15f) * Dynamics();
          SampleAt(v, Humanise(meter.At(bar, k * 0.5)), g, 0.4f, 0.3f);
        }
      } else {
        for (int k = 0; k < 3; ++k) {
          const auto& v = CachedPluck(1, tones[k + 1], ++take & 1, p);
          SampleAt(v, Humanise(meter.At(bar, 1 + k)), 0.2f * Dynamics(), 0.38f, 0.3f);
        }
      }
    }
  }

  void Bass() {
    PluckNote low;
    low.decay = 3.2f;
    low.bright = 0.28f;
    low.pick = 0.24f;
    low.seconds = 1.5f;
    PluckNote fifth = low;
    fifth.seconds = 1.0f;
    for (int bar = 0; bar < kBars; ++bar) {
      const int root = kRoots[bar] - 12 < 38 ? kRoots[bar] : kRoots[bar] - 12;
      SampleAt(CachedPluck(2, root, bar & 1, low), meter.At(bar, 0), 0.62f, 0.0f, 0.18f);
      // A soft fifth off the beat keeps the low end moving.
      int tones[4];
      ChordTones(root, tones);
      SampleAt(CachedPluck(3, tones[1], bar & 1, fifth), meter.At(bar, 2.5), 0.34f, 0.05f, 0.18f);
    }
  }

  void Flute() {
    uint32_t seed = 1300;
    for (const Note& n : kFlute) {
      const bool counter = n.bar >= 12;
      FluteNote f;
      f.hz = MidiHz(static_cast<float>(n.midi));
      f.gate = meter.Seconds(n.len) - 0.03f;
      f.release = 0.25f;
      f.attack = counter ? 0.25f : 0.08f;
      f.vibrato = n.len >= 1.5f ? 0.2f : 0.1f;
      f.breath = 0.16f;
      f.slideFrom = (n.style & kSlide) ? -2.0f : 0.0f;
      f.seed = ++seed;
      const int at = meter.At(n.bar, n.beat);
      const float gain = counter ? 0.16f : 0.3f;
      score.At(at, [this, f, at, gain] {
        RenderFlute(f, voice);
        mix.Add(voice, at, gain, 0.22f, 0.45f, 0.25f);
      });
    }
  }

  void Drums() {
    RenderTangGu(88.0f, 0.9f, 11, deep);
    RenderTangGu(118.0f, 0.55f, 12, soft);
    RenderWoodBlock(1180.0f, block);
    RenderWoodBlock(840.0f, blockLow);
    static constexpr Partial kBell[] = {
        {1.0f, 0.6f, 2.2f}, {2.32f, 0.3f, 1.3f}, {3.95f, 0.22f, 0.8f}, {5.41f, 0.12f, 0.5f}, {1.005f, 0.4f, 2.4f}};
    RenderPartials(2160.0f, kBell, 5, 2.4f, bell);
    for (int bar = 0; bar < kBars; ++bar) {
      SampleAt(deep, meter.At(bar, 0), 0.62f * Dynamics(), 0.0f, 0.12f);
      if (bar % 2 == 1) SampleAt(soft, Humanise(meter.At(bar, 2.5)), 0.32f * Dynamics(), 0.05f, 0.12f);
      if (bar >= 8 && bar < 12) SampleAt(soft, Humanise(meter.At(bar, 2)), 0.26f * Dynamics(), -0.05f, 0.12f);
      SampleAt(block, Humanise(meter.At(bar, 1)), 0.16f * Dynamics(), 0.45f, 0.2f);
      SampleAt(block, Humanise(meter.At(bar, 3)), 0.14f * Dynamics(), 0.45f, 0.2f);
      if (bar % 2 == 0) SampleAt(blockLow, Humanise(meter.At(bar, 3.5)), 0.11f * Dynamics(), -0.4f, 0.2f);
      if (bar % 4 == 0) SampleAt(bell, meter.At(bar, 0), 0.09f, -0.35f, 0.5f);
      if (bar == 7 || bar == 15) {
        // A growing roll on the last beat carries each half into the next.
        for (int k = 0; k < 4; ++k) {
          SampleAt(soft, meter.At(bar, 3 + k * 0.25), (0.14f + 0.07f * static_cast<float>(k)) * Dynamics(), 0.0f,
                   0.15f);
        }
      }
    }
  }

  void Pad() {
    // A quiet drone on the tonic under the flute and the last phrase: night air. It is long, so it is
    // mixed in one-second pieces, each at its own time like any other note.
    const float hz[3] = {MidiHz(E3), MidiHz(B3), MidiHz(E4)};
    RenderPad(hz, 3, meter.Seconds(8 * 4) + 1.0f, 3.0f, 3.5f, pad);
    const int start = meter.At(8, 0), piece = Frames(1.0);
    for (int from = 0; from < static_cast<int>(pad.size()); from += piece) {
      const int n = std::min(piece, static_cast<int>(pad.size()) - from);
      score.At(start + from,
               [this, start, from, n] { mix.Add(pad.data() + from, n, start + from, 0.05f, 0.0f, 0.6f); });
    }
  }
};

}  // namespace

Pcm SynthYuenangu() {
  const Meter meter(kBpm, 4);
  MasterSettings m;
  m.loopFrames = meter.Bars(kBars);
  m.gain = kMasterGain;
  m.reverb = true;
  m.room = {2.8f, 4200.0f, 1.25f, 24.0f, 0.32f};
  m.echo = true;
  m.delay = {meter.Seconds(0.75), 0.32f, 2800.0f, 0.42f, 0.3f};
  Render r(m.loopFrames + Frames(3.2), m);
  uint32_t seed = 100;
  for (const Note& n : kZither) r.Zither(n, ++seed);
  for (const Gliss& g : kGlisses) r.GlissRun(g, seed += 17);
  r.Accompaniment();
  r.Bass();
  r.Flute();
  r.Drums();
  r.Pad();
  r.score.Play();
  return r.mix.Finish();
}

}  // namespace art::audio
