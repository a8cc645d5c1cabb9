// Gestures shared by the effect clips: sparkles, arpeggios, impacts and sweeps, placed on a mix.
//
// Effects keep to G major pentatonic (G A B D E): those notes belong to both themes' keys, so a
// jingle never clashes with the music under it.
#pragma once

#include <cstdint>
#include <vector>

#include "art/audio_mix.h"

namespace art::audio {

enum : int {
  kG4 = 67,
  kA4 = 69,
  kB4 = 71,
  kD5 = 74,
  kE5 = 76,
  kG5 = 79,
  kA5 = 81,
  kB5 = 83,
  kD6 = 86,
  kE6 = 88,
  kG6 = 91,
  kA6 = 93,
  kB6 = 95,
  kD7 = 98
};

// Scattered high bell pings across the stereo field, thinning out over `seconds`.
void AddSparkles(Mix& mix, int start, float seconds, int count, float gain, uint32_t seed);

// Mallet-bell notes one after another, `step` seconds apart.
void AddBellArpeggio(Mix& mix, int start, const int* midi, int count, float step, float gain, float ring);

// Chip blips (pulse and triangle) one after another.
void AddBlipArpeggio(Mix& mix, int start, const int* midi, int count, float step, float gate, float gain);

// A low punch: a dropping sine with a noise smack.
void AddImpact(Mix& mix, int start, float hz, float gain, uint32_t seed);

// Filtered noise whose band sweeps from `fromHz` to `toHz` while it swells and fades.
void AddWhoosh(Mix& mix, int start, float seconds, float fromHz, float toHz, float gain, uint32_t seed);

// Plucked harp run over the given notes.
void AddHarpRun(Mix& mix, int start, const int* midi, int count, float step, float gain, uint32_t seed);

}  // namespace art::audio
