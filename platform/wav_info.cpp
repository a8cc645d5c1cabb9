// The playing time of an in-memory WAV file.
#include "platform/wav_info.h"

#include <cstring>

namespace platform {

namespace {

uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

bool TagIs(std::span<const uint8_t> b, size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::optional<double> WavSeconds(std::span<const uint8_t> wav) {
  return WavSeconds(wav, wav.size());
}

std::optional<double> WavSeconds(std::span<const uint8_t> wav, size_t fileBytes) {
  if (fileBytes < wav.size()) return std::nullopt;
  if (wav.size() < 12 || !TagIs(wav, 0, "RIFF") || !TagIs(wav, 8, "WAVE")) return std::nullopt;
  uint32_t byteRate = 0;
  size_t at = 12;
  while (at + 8 <= wav.size()) {
    const uint32_t size = ReadU32(wav, at + 4);
    const size_t body = at + 8;
    if (TagIs(wav, at, "fmt ") && size >= 16 && body + 16 <= wav.size()) {
      byteRate = ReadU32(wav, body + 8);
    } else if (TagIs(wav, at, "data")) {
      if (byteRate == 0) return std::nullopt;
      // A streamed file may leave the size open (0 or all ones): count what is actually there.
      const size_t available = fileBytes - body;
      const size_t bytes = size == 0 || size > available ? available : size;
      return static_cast<double>(bytes) / byteRate;
    }
    at = body + size + (size & 1);  // chunks are padded to even length
  }
  return std::nullopt;
}

}  // namespace platform
