// Public face of the sound synthesiser: every clip the game plays, built from code as 16-bit PCM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct Pcm {
  int sampleRate = 44100;
  int channels = 2;  // interleaved
  std::vector<int16_t> samples;
  bool loop = false;  // music loops: the end joins the start seamlessly
};

// Every clip of the catalogue in a stable order (music first, then the effects).
std::vector<std::string> ClipNames();

// Builds the clip on each call; the same name always gives the same samples. nullopt for an unknown
// name. Music takes a few milliseconds, an effect well under one, so callers may build on first use.
std::optional<Pcm> SynthesizeClip(std::string_view name);

// The clip's loudness in LUFS: K-weighted mean power over its whole length (see
// audio::LoudnessMeter), the measure by which variants of one sound are made equally loud.
double Loudness(const Pcm& pcm);

// 16-bit PCM RIFF/WAVE. EncodeWav gives the file's bytes (the mixer loads clips from memory);
// WriteWav returns false when the file cannot be written.
std::vector<uint8_t> EncodeWav(const Pcm& pcm);
bool WriteWav(const Pcm& pcm, const std::string& path);

// Writes every clip as `<dir>/<name>.wav`, creating `dir` if needed, so the sound can be listened to
// outside the game. Returns the number of files written; a failure is logged to stderr per file.
int RenderClipsToFolder(const std::string& dir);

}  // namespace art
