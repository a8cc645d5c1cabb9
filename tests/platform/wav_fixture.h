// Builds small PCM WAV files for the audio tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform::wav_fixture {

// 16-bit mono PCM at `rate` Hz: `samples` samples of a square wave, quiet unless `level` says.
inline std::vector<uint8_t> MakeWav(uint32_t samples, uint32_t rate = 8000, uint16_t level = 0x0400) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  // Byte by byte: GCC 12 at -O2 takes a 4-byte insert into the empty vector for an overflow.
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
  };
  const uint32_t dataBytes = samples * 2;
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);  // byte rate
  u16(2);         // block align
  u16(16);        // bits per sample
  tag("data");
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i) u16((i / 20) % 2 ? level : static_cast<uint16_t>(-level));
  return out;
}

inline std::shared_ptr<const ClipData> MakeClip(uint64_t id, std::string name, double seconds, bool tellLength = true) {
  auto clip = std::make_shared<ClipData>();
  clip->id = id;
  clip->name = std::move(name);
  clip->wav = MakeWav(static_cast<uint32_t>(seconds * 8000));
  clip->seconds = tellLength ? static_cast<float>(seconds) : 0;
  return clip;
}

// A square wave at `kAmplitude` of full scale, at the rate the mix runs at.
inline constexpr float kAmplitude = 0.75f;
inline std::shared_ptr<const ClipData> MakeToneClip(uint64_t id, std::string name, double seconds) {
  auto clip = std::make_shared<ClipData>();
  clip->id = id;
  clip->name = std::move(name);
  clip->wav = MakeWav(static_cast<uint32_t>(seconds * 44100), 44100, static_cast<uint16_t>(kAmplitude * 32768));
  clip->seconds = static_cast<float>(seconds);
  return clip;
}

}  // namespace platform::wav_fixture
