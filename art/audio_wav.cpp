// 16-bit PCM RIFF/WAVE encoding of synthesised clips, written byte by byte so it is little-endian anywhere.
#include <fstream>

#include "art/audio.h"

namespace art {

namespace {

uint8_t* Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xff);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xff);
  return p + 2;
}

uint8_t* Put32(uint8_t* p, uint32_t v) {
  return Put16(Put16(p, v & 0xffff), v >> 16);
}

uint8_t* PutTag(uint8_t* p, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(tag[i]);
  return p + 4;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Pcm& pcm) {
  constexpr size_t kHeader = 44;
  const uint32_t channels = pcm.channels > 0 ? static_cast<uint32_t>(pcm.channels) : 1u;
  const uint32_t rate = pcm.sampleRate > 0 ? static_cast<uint32_t>(pcm.sampleRate) : 44100u;
  // A trailing partial frame would misalign every reader; drop it.
  const size_t samples = pcm.samples.size() - pcm.samples.size() % channels;
  const uint32_t dataBytes = static_cast<uint32_t>(samples * 2);
  std::vector<uint8_t> out(kHeader + dataBytes);
  uint8_t* p = out.data();
  p = PutTag(p, "RIFF");
  p = Put32(p, 36 + dataBytes);
  p = PutTag(p, "WAVE");
  p = PutTag(p, "fmt ");
  p = Put32(p, 16);  // size of the format chunk
  p = Put16(p, 1);   // integer PCM
  p = Put16(p, channels);
  p = Put32(p, rate);
  p = Put32(p, rate * channels * 2);  // bytes per second
  p = Put16(p, channels * 2);         // bytes per frame
  p = Put16(p, 16);                   // bits per sample
  p = PutTag(p, "data");
  p = Put32(p, dataBytes);
  for (size_t i = 0; i < samples; ++i) p = Put16(p, static_cast<uint16_t>(pcm.samples[i]));
  return out;
}

bool WriteWav(const Pcm& pcm, const std::string& path) {
  const std::vector<uint8_t> bytes = EncodeWav(pcm);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return static_cast<bool>(file);
}

}  // namespace art
