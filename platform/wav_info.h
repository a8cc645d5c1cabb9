// The playing time of an in-memory WAV file, read from its header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Seconds of sound in a RIFF/WAVE file (data bytes ÷ byte rate); empty if the header is unusable.
std::optional<double> WavSeconds(std::span<const uint8_t> wav);
// The same from the first bytes of a file of `fileBytes` bytes (for a file read as it plays).
std::optional<double> WavSeconds(std::span<const uint8_t> head, size_t fileBytes);

}  // namespace platform
