// UTF-8 decoding for text layout: code points with the byte span each came from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CodePoint {
  char32_t ch = 0;
  size_t byteBegin = 0;  // into the decoded string
  size_t byteEnd = 0;
};

// Malformed sequences decode as U+FFFD, one per bad byte, so a broken string still shows something.
std::vector<CodePoint> DecodeUtf8(std::string_view text);

void AppendUtf8(std::string& out, char32_t ch);

}  // namespace platform
