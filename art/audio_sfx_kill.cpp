// Elimination stingers "kill", "2kill", "3kill", "nkill": one more hit, one more note and a brighter
// top for each step, so the player hears how many opponents just dropped out.
#include <algorithm>
#include <vector>

#include "art/audio_clips.h"
#include "art/audio_dsp.h"
#include "art/audio_instruments.h"
#include "art/audio_mix.h"
#include "art/audio_sfx.h"

namespace art::audio {

namespace {

// A rising zap: a saw whose pitch sweeps up through a resonant low-pass.
void AddZap(Mix& mix, int start, float fromHz, float toHz, float seconds, float gain) {
  const int n = Frames(seconds);
  std::vector<float> v(static_cast<size_t>(n));
  BlepOsc osc;
  Svf svf;
  svf.damp = 0.35f;
  const float ratio = std::pow(toHz / fromHz, 1.0f / static_cast<float>(n));
  float hz = fromHz;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float f = Svf::Coef(hz * 2.5f);
    const float env = (1.0f - t) * (1.0f - t);
    v[static_cast<size_t>(i)] = env * svf.Low(osc.Saw(hz / static_cast<float>(kRate)), f);
    hz *= ratio;
  }
  FadeEdges(v.data(), n, Frames(0.003), Frames(0.02));
  mix.Add(v, start, gain, 0.0f, 0.25f, 0.2f);
}

}  // namespace

Pcm SynthKill(int count) {
  count = std::clamp(count, 1, 4);
  static constexpr int kNotes[4][5] = {
      {kD6, 0, 0, 0, 0}, {kG5, kD6, 0, 0, 0}, {kG5, kB5, kD6, 0, 0}, {kG5, kB5, kD6, kG6, kB6}};
  static constexpr int kNoteCount[4] = {1, 2, 3, 5};
  static constexpr float kSeconds[4] = {0.7f, 0.85f, 1.1f, 1.7f};
  static constexpr float kLevel[4] = {0.74f, 0.8f, 0.87f, 0.95f};
  MasterSettings m;
  m.level = kLevel[count - 1];
  m.reverb = true;
  m.room = {0.9f, 6000.0f, 0.6f, 6.0f, 0.24f};
  m.fadeInFrames = Frames(0.002);
  m.fadeOutFrames = Frames(0.04);
  Mix mix(Frames(kSeconds[count - 1]), m);
  const float gap = count == 4 ? 0.075f : 0.11f;
  const int hits = count == 4 ? 4 : count;
  for (int k = 0; k < hits; ++k) {
    AddImpact(mix, Frames(gap * static_cast<float>(k)), 52.0f + 6.0f * static_cast<float>(k),
              0.55f + 0.08f * static_cast<float>(k), 1000u + static_cast<uint32_t>(k));
  }
  // Higher and longer for more; kept under 2.6 kHz, where the saw's top harmonics would fold back.
  AddZap(mix, 0, 200.0f + 120.0f * static_cast<float>(count), 1000.0f + 400.0f * static_cast<float>(count),
         0.12f + 0.03f * static_cast<float>(count), 0.2f);
  AddBlipArpeggio(mix, Frames(0.02), kNotes[count - 1], kNoteCount[count - 1], gap, 0.09f, 0.3f);
  AddBellArpeggio(mix, Frames(0.02), kNotes[count - 1], kNoteCount[count - 1], gap, 0.26f, 0.42f);
  const float landing = gap * static_cast<float>(kNoteCount[count - 1]);
  if (count >= 3) {
    std::vector<float> v;
    RenderCymbal(count == 4 ? 0.9f : 0.7f, 1100u + static_cast<uint32_t>(count), v);
    mix.Add(v, Frames(landing - gap), count == 4 ? 0.32f : 0.2f, 0.2f, 0.3f);
  }
  if (count == 4) {
    // "Many": a full chord lands after the run, with a deep boom under it.
    static constexpr int kChord[] = {kG4, kD5, kG5};
    std::vector<float> v;
    for (int k = 0; k < 3; ++k) {
      LeadNote n;
      n.hz = MidiHz(static_cast<float>(kChord[k]));
      n.gate = 0.4f;
      n.release = 0.33f;
      n.width = 0.4f;
      n.triangle = 0.3f;
      n.cutoff = 4200.0f;
      n.vibrato = 0.12f;
      n.phase = 0.23f * static_cast<float>(k);
      n.halfRate = true;
      RenderLead(n, v);
      mix.Add(v, Frames(landing), 0.2f, -0.4f + 0.4f * static_cast<float>(k), 0.35f);
    }
    AddImpact(mix, Frames(landing), 42.0f, 0.8f, 1200);
    AddSparkles(mix, Frames(landing), 0.9f, 10, 0.2f, 1201);
  } else if (count >= 2) {
    AddSparkles(mix, Frames(landing), 0.4f, 3 * count, 0.16f, 1300u + static_cast<uint32_t>(count));
  }
  return mix.Finish();
}

}  // namespace art::audio
