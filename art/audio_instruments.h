// The instruments of the synthesiser: each renders one mono note or hit into a caller's buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace art::audio {

// Plucked string (Karplus-Strong with a fractional, bendable delay): zheng, pipa, harp, bass.
struct PluckNote {
  float hz = 440;
  float seconds = 1.0f;  // rendered length, ending in a short damping
  float decay = 2.0f;    // seconds for the low partials to fall by 60 dB
  float bright = 0.6f;   // 0 dark … 1 bright
  float pick = 0.12f;    // pluck point along the string; small values sound thinner
  float bendFrom = 0;    // semitones off at the attack, glided onto the note (pressed-string slide)
  float bendTime = 0;    // seconds
  float vibrato = 0;     // semitones, fading in after the attack (a string rocked under the finger)
  float vibratoHz = 5.0f;
  uint32_t seed = 1;
};
void RenderPluck(const PluckNote& note, std::vector<float>& out);

// A sum of damped sinusoids: bells, chimes, glass, wood.
struct Partial {
  float ratio;  // of the base frequency
  float amp;
  float t60;  // seconds
};
void RenderPartials(float baseHz, const Partial* partials, int count, float seconds, std::vector<float>& out);

// Chip-style lead: band-limited pulse blended with a triangle, gentle low-pass, ADSR.
struct LeadNote {
  float hz = 440;
  float gate = 0.25f;  // seconds held
  float release = 0.08f;
  float width = 0.5f;     // pulse width
  float triangle = 0.0f;  // 0 pulse … 1 triangle
  float cutoff = 5000.0f;
  float attack = 0.004f;
  float decay = 0.15f;
  float sustain = 0.7f;
  float vibrato = 0.0f;    // semitones, fading in after 0.12 s
  float slideFrom = 0.0f;  // semitones, glided onto the note in 40 ms
  float phase = 0.0f;      // starting phase in cycles; chord tones that start together should differ
  bool halfRate = false;   // computed at half the rate: for soft, low-passed parts only (half the cost)
};
void RenderLead(const LeadNote& note, std::vector<float>& out);

// Saw bass with a plucky filter sweep.
struct BassNote {
  float hz = 110;
  float gate = 0.2f;
  float release = 0.05f;
  float cutoff = 400.0f;      // resting cutoff
  float envAmount = 1800.0f;  // added at the attack, decaying with `filterDecay`
  float filterDecay = 0.12f;
  float sub = 0.5f;       // sine an octave below, for weight on big speakers
  float phase = 0.0f;     // starting phase in cycles
  float detune = 0.0f;    // > 0: two saws this far apart (a ratio), one filter: a fat section sound
  bool halfRate = false;  // computed at half the rate: fine while the filter stays below 5 kHz
};
void RenderBass(const BassNote& note, std::vector<float>& out);

// End-blown bamboo flute: soft sine-rich tone, breath noise, delayed vibrato.
struct FluteNote {
  float hz = 440;
  float gate = 1.0f;
  float release = 0.18f;
  float attack = 0.07f;
  float breath = 0.12f;
  float vibrato = 0.18f;   // semitones
  float slideFrom = 0.0f;  // semitones, glided onto the note in 90 ms
  uint32_t seed = 7;
};
void RenderFlute(const FluteNote& note, std::vector<float>& out);

// Slow-breathing pad of detuned sines over the given pitches.
void RenderPad(const float* hz, int count, float seconds, float attack, float release, std::vector<float>& out);

// Percussion, each with its own fixed character; `seed` varies the noise between takes.
void RenderTangGu(float hz, float seconds, uint32_t seed, std::vector<float>& out);  // low barrel drum
void RenderWoodBlock(float hz, std::vector<float>& out);
void RenderKick(std::vector<float>& out);
void RenderSnare(uint32_t seed, std::vector<float>& out);
void RenderClap(uint32_t seed, std::vector<float>& out);
void RenderHat(float seconds, uint32_t seed, std::vector<float>& out);
void RenderCymbal(float seconds, uint32_t seed, std::vector<float>& out);
void RenderShaker(float seconds, uint32_t seed, std::vector<float>& out);

}  // namespace art::audio
