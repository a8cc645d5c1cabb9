// Sound synthesiser: every clip of the catalogue exists, is audible, clean at its edges and seams,
// deterministic, and encodes to a correct WAV file.
#include "art/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Every clip is synthesised once for the whole suite: music takes a while in a sanitizer build.
const art::Pcm& Clip(const std::string& name) {
  // References returned from here stay valid while later clips are added, since std::map does not
  // move its elements. Tests rely on that when they pass two clips to one call.
  static std::map<std::string, art::Pcm> clips;
  auto it = clips.find(name);
  if (it == clips.end()) {
    std::optional<art::Pcm> pcm = art::SynthesizeClip(name);
    // ADD_FAILURE marks the test failed but does not leave the function, so an unknown name is
    // cached as an empty clip, and a later lookup returns it without a second report.
    if (!pcm) ADD_FAILURE() << "no clip named " << name;
    it = clips.emplace(name, pcm ? std::move(*pcm) : art::Pcm{}).first;
  }
  return it->second;
}

// The sample count covers all channels together: 88200 stereo values at 44100 Hz last 1 s.
double Seconds(const art::Pcm& pcm) {
  return static_cast<double>(pcm.samples.size()) / pcm.channels / pcm.sampleRate;
}

double Rms(const art::Pcm& pcm) {
  double sum = 0;
  for (int16_t s : pcm.samples) sum += static_cast<double>(s) * s;
  return pcm.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(pcm.samples.size()));
}

// The sum is not divided by length or channel count, so energy grows with duration as well as
// level: the same sound held twice as long scores double. Compare only clips with equal channel
// counts.
double Energy(const art::Pcm& pcm) {
  double sum = 0;
  for (int16_t s : pcm.samples) sum += static_cast<double>(s) * s;
  return sum / pcm.sampleRate;
}

int Peak(const art::Pcm& pcm) {
  int peak = 0;
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// A new looping clip has to be added here and to the name lists of the seam and silence tests
// below; otherwise it is held to the rules for effects.
bool IsMusic(const std::string& name) {
  return name == "yuenangu" || name == "game";
}

TEST(AudioCatalogue, NamesEveryClipTheGamePlays) {
  const std::vector<std::string> names = art::ClipNames();
  const std::vector<std::string> expected = {"yuenangu", "game",   "item",   "combo",  "nice",   "hurray",
                                             "wow",      "glass1", "glass2", "glass3", "glass4", "fall",
                                             "kill",     "2kill",  "3kill",  "nkill"};
  // Multisets ignore the order of the names but keep repeats, so a clip listed twice fails here
  // where plain sets would hide it.
  EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
            std::multiset<std::string>(expected.begin(), expected.end()));
}

TEST(AudioCatalogue, UnknownNamesHaveNoClip) {
  for (const char* name : {"", "glass5", "Game", "kill ", "Audio/game", "4kill"}) {
    EXPECT_FALSE(art::SynthesizeClip(name).has_value()) << '"' << name << '"';
  }
}

TEST(AudioClips, AreStereo16BitAudibleAndBelowFullScale) {
  for (const std::string& name : art::ClipNames()) {
    SCOPED_TRACE(name);
    const art::Pcm& pcm = Clip(name);
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 2);
    ASSERT_FALSE(pcm.samples.empty());
    EXPECT_EQ(pcm.samples.size() % 2, 0u);
    EXPECT_GT(Rms(pcm), 32767 * 0.02) << "too quiet to hear over the music";  // about -34 dBFS
    EXPECT_LT(Peak(pcm), static_cast<int>(32767 * 0.95)) << "no headroom";
    EXPECT_GT(Peak(pcm), static_cast<int>(32767 * 0.3)) << "mastered far too low";
  }
}

TEST(AudioClips, CarryNoDcOffset) {
  // An offset wastes headroom and thumps when a clip starts or stops; narrow pulse waves cause one.
  for (const std::string& name : art::ClipNames()) {
    SCOPED_TRACE(name);
    const art::Pcm& pcm = Clip(name);
    for (size_t ch = 0; ch < 2; ++ch) {
      double sum = 0;
      // Each channel is averaged alone, because opposite offsets on left and right would cancel in
      // a common sum. The mean must stay under about 164 of 32767.
      for (size_t i = ch; i < pcm.samples.size(); i += 2) sum += pcm.samples[i];
      EXPECT_LT(std::fabs(sum / static_cast<double>(pcm.samples.size() / 2)), 32767 * 0.005) << "channel " << ch;
    }
  }
}

TEST(AudioClips, MusicLoopsLastAtLeastThirtySecondsAndEffectsDoNotLoop) {
  for (const std::string& name : art::ClipNames()) {
    SCOPED_TRACE(name);
    const art::Pcm& pcm = Clip(name);
    if (IsMusic(name)) {
      EXPECT_TRUE(pcm.loop);
      EXPECT_GE(Seconds(pcm), 30.0);
      EXPECT_LE(Seconds(pcm), 60.0);
    } else {
      EXPECT_FALSE(pcm.loop);
      EXPECT_LE(Seconds(pcm), 3.0) << "an effect should be short";
    }
  }
}

TEST(AudioClips, OneShotsStartAndEndAtSilence) {
  for (const std::string& name : art::ClipNames()) {
    if (IsMusic(name)) continue;
    SCOPED_TRACE(name);
    const std::vector<int16_t>& s = Clip(name).samples;
    ASSERT_GE(s.size(), 8u);
    // Two values at either end are one stereo frame, so both channels are tested. The size check
    // above keeps the indexes in range.
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_LE(std::abs(s[i]), 16) << "click at the start";
      EXPECT_LE(std::abs(s[s.size() - 1 - i]), 16) << "click at the end";
    }
  }
}

TEST(AudioClips, MusicLoopSeamIsNoLargerThanAnOrdinaryStep) {
  for (const char* name : {"yuenangu", "game"}) {
    SCOPED_TRACE(name);
    const std::vector<int16_t>& s = Clip(name).samples;
    for (size_t ch = 0; ch < 2; ++ch) {
      std::vector<int> steps;
      // Each step compares a value with the previous one of the same channel, two places back;
      // starting at ch + 2 keeps i - 2 from wrapping below zero.
      for (size_t i = ch + 2; i < s.size(); i += 2) steps.push_back(std::abs(s[i] - s[i - 2]));
      // nth_element puts the 90th-percentile step at its sorted index without fully sorting the
      // rest. With 1000 steps that is index 900.
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
      const int typical = steps[steps.size() * 9 / 10];
      // On looping, playback goes from the channel's last value to its first, so this jump is
      // measured like one more step.
      const int seam = std::abs(s[ch] - s[s.size() - 2 + ch]);
      EXPECT_LE(seam, typical) << "channel " << ch;
    }
  }
}

TEST(AudioClips, MusicIsNeverSilentForLong) {
  // A loop with a dead second in it would sound broken; a second-long window is about two beats.
  for (const char* name : {"yuenangu", "game"}) {
    SCOPED_TRACE(name);
    const art::Pcm& pcm = Clip(name);
    // One second of stereo is 88200 values. Windows do not overlap, and a remainder shorter than a
    // second at the end is not measured.
    const size_t window = static_cast<size_t>(pcm.sampleRate) * 2;
    for (size_t start = 0; start + window <= pcm.samples.size(); start += window) {
      double sum = 0;
      for (size_t i = start; i < start + window; ++i) sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
      EXPECT_GT(std::sqrt(sum / static_cast<double>(window)), 32767 * 0.02) << "at " << start / window << " s";
    }
  }
}

TEST(AudioClips, FourIceBreaksSoundDifferent) {
  // Normalised correlation of the first 0.15 s: a copy (or a copy at another level) scores 1.
  auto correlation = [](const art::Pcm& a, const art::Pcm& b) {
    // The shorter clip limits the comparison, so neither index runs past its samples; 0.15 s of
    // stereo is about 13230 values.
    const size_t n = std::min({a.samples.size(), b.samples.size(), static_cast<size_t>(44100 * 0.15 * 2)});
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
      ab += static_cast<double>(a.samples[i]) * b.samples[i];
      aa += static_cast<double>(a.samples[i]) * a.samples[i];
      bb += static_cast<double>(b.samples[i]) * b.samples[i];
    }
    // Level cancels out: if b is k times a, this is k*aa / sqrt(aa * k*k*aa), which is 1, or -1
    // for an inverted copy, hence the fabs at the call. A silent clip gives NaN, and that fails
    // the comparison too.
    return ab / std::sqrt(aa * bb);
  };
  const char* names[] = {"glass1", "glass2", "glass3", "glass4"};
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      EXPECT_LT(std::fabs(correlation(Clip(names[i]), Clip(names[j]))), 0.5) << names[i] << " vs " << names[j];
    }
  }
}

// The meter the breaks are levelled by reads a reference tone as loudness meters do, and weighs
// frequencies as the ear does: the presence range counts more, deep bass less.
TEST(AudioLoudness, ReadsToneLevelAndFrequencyLikeALoudnessMeter) {
  auto tone = [](double hz, double amplitude) {
    art::Pcm pcm;
    pcm.samples.resize(2 * 44100);
    for (size_t f = 0; f < pcm.samples.size() / 2; ++f) {
      const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * f / 44100)));
      pcm.samples[2 * f] = pcm.samples[2 * f + 1] = v;
    }
    return pcm;
  };
  struct Case {
    double hz, amplitude, lufs, tolerance;
  };
  // Expected: what the published 48 kHz weighting filters give for these tones.
  for (Case c : {Case{997, 1.0, 0.0, 0.05}, Case{997, 0.5, -6.02, 0.05}, Case{4000, 0.5, -2.74, 0.1},
                 Case{100, 0.5, -7.85, 0.1}, Case{25, 0.5, -17.1, 0.3}}) {
    // Halving the amplitude must lower the reading by 20 * log10(2) = 6.02, as the two 997 Hz
    // cases show. At the same half amplitude 4000 Hz reads 3.28 higher and 25 Hz about 11 lower.
    EXPECT_NEAR(art::Loudness(tone(c.hz, c.amplitude)), c.lufs, c.tolerance) << c.hz << " Hz at " << c.amplitude;
  }
  // With no samples the meter must still give a very low reading; NaN would fail here.
  EXPECT_LE(art::Loudness(art::Pcm{}), -100);
}

// Any of the four breaks plays for any block, so a player must not hear some blocks break louder.
TEST(AudioClips, FourIceBreaksAreEquallyLoud) {
  std::vector<double> loudness;
  for (const char* name : {"glass1", "glass2", "glass3", "glass4"}) loudness.push_back(art::Loudness(Clip(name)));
  const auto [lo, hi] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_LT(*hi - *lo, 0.5) << "glass1..4: " << loudness[0] << " " << loudness[1] << " " << loudness[2] << " "
                            << loudness[3] << " LUFS";
}

TEST(AudioClips, EliminationStingersGrowWithTheCount) {
  const char* names[] = {"kill", "2kill", "3kill", "nkill"};
  for (int i = 1; i < 4; ++i) {
    // Each stinger needs over 1.1 times the energy of the one before, so nkill ends up above 1.33
    // times kill. Length may stay equal but not shrink.
    EXPECT_GT(Energy(Clip(names[i])), Energy(Clip(names[i - 1])) * 1.1) << names[i] << " after " << names[i - 1];
    EXPECT_GE(Seconds(Clip(names[i])), Seconds(Clip(names[i - 1]))) << names[i];
  }
}

TEST(AudioClips, ComboCallsGrowFromComboToHurray) {
  EXPECT_GT(Energy(Clip("nice")), Energy(Clip("combo")));
  EXPECT_GT(Energy(Clip("hurray")), Energy(Clip("nice")));
  EXPECT_GT(Seconds(Clip("hurray")), Seconds(Clip("combo")));
}

TEST(AudioClips, SynthesisIsDeterministic) {
  for (const char* name : {"glass3", "item", "wow", "game"}) {
    SCOPED_TRACE(name);
    // This goes past the cache in Clip, which would return the very same samples and prove
    // nothing.
    const std::optional<art::Pcm> again = art::SynthesizeClip(name);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->samples == Clip(name).samples);
    EXPECT_EQ(again->loop, Clip(name).loop);
  }
}

// Lowest byte first: 44 AC 00 00 (hex) reads as 44100. The casts come before the shifts because a
// byte of 128 or more shifted by 24 would not fit a signed int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST(AudioWav, HeaderDescribesTheSamples) {
  struct Case {
    int rate, channels;
    std::vector<int16_t> samples;
  };
  const Case cases[] = {
      {44100, 2, {0, 1, -1, 32767, -32768, 258}},
      {22050, 1, {100, -100, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    art::Pcm pcm;
    pcm.sampleRate = c.rate;
    pcm.channels = c.channels;
    pcm.samples = c.samples;
    const std::vector<uint8_t> wav = art::EncodeWav(pcm);
    // Two bytes per value: six samples make 12 data bytes, a 56-byte file and a RIFF size of 48.
    // The size check is fatal because the reads below index the bytes unchecked.
    const uint32_t data = static_cast<uint32_t>(c.samples.size() * 2);
    ASSERT_EQ(wav.size(), 44 + data);
    EXPECT_EQ(Tag(wav, 0), "RIFF");
    EXPECT_EQ(Le32(wav, 4), 36 + data);
    EXPECT_EQ(Tag(wav, 8), "WAVE");
    EXPECT_EQ(Tag(wav, 12), "fmt ");
    EXPECT_EQ(Le32(wav, 16), 16u);
    EXPECT_EQ(Le16(wav, 20), 1u);  // integer PCM
    EXPECT_EQ(Le16(wav, 22), static_cast<uint16_t>(c.channels));
    EXPECT_EQ(Le32(wav, 24), static_cast<uint32_t>(c.rate));
    EXPECT_EQ(Le32(wav, 28), static_cast<uint32_t>(c.rate * c.channels * 2));
    EXPECT_EQ(Le16(wav, 32), static_cast<uint16_t>(c.channels * 2));
    EXPECT_EQ(Le16(wav, 34), 16u);
    EXPECT_EQ(Tag(wav, 36), "data");
    EXPECT_EQ(Le32(wav, 40), data);
    for (size_t i = 0; i < c.samples.size(); ++i) {
      // Casting back to int16_t restores the sign: bytes FF FF read as 65535 and become -1. The
      // value 258 is stored as 02 01, so swapped bytes would show as 513.
      EXPECT_EQ(static_cast<int16_t>(Le16(wav, 44 + 2 * i)), c.samples[i]) << "sample " << i;
    }
  }
}

TEST(AudioWav, WritesTheEncodedBytesAndReportsFailure) {
  art::Pcm pcm;
  pcm.samples = {1, 2, 3, 4};
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("frostpop_audio_test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "tiny.wav").string();
  ASSERT_TRUE(art::WriteWav(pcm, path));
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses around the first argument make this a variable; without them it would
  // parse as a function declaration.
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, art::EncodeWav(pcm));
  EXPECT_FALSE(art::WriteWav(pcm, (dir / "missing" / "folder" / "x.wav").string()));
  std::filesystem::remove_all(dir);
}

TEST(AudioExport, RendersEveryClipIntoTheFolder) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("frostpop_audio_export-" + std::to_string(getpid())) / "nested";
  // Both levels are removed first, so the export has to create the nested path itself.
  std::filesystem::remove_all(dir.parent_path());
  const std::vector<std::string> names = art::ClipNames();
  EXPECT_EQ(art::RenderClipsToFolder(dir.string()), static_cast<int>(names.size()));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = dir / (name + ".wav");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), art::EncodeWav(Clip(name)).size());
  }
  std::filesystem::remove_all(dir.parent_path());
}

TEST(AudioExport, ReportsAFolderThatCannotBeCreated) {
  // A regular file stands where the folder should be.
  const std::filesystem::path blocker =
      std::filesystem::temp_directory_path() / ("frostpop_audio_blocker-" + std::to_string(getpid()));
  // The temporary stream closes at the end of this statement, so the blocking file exists before
  // the export tries to make a folder under it.
  std::ofstream(blocker) << "x";
  EXPECT_EQ(art::RenderClipsToFolder((blocker / "sub").string()), 0);
  std::filesystem::remove(blocker);
}

}  // namespace
