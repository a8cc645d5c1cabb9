// UTF-8 decoding for text layout.
#include "platform/utf8.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

std::vector<CodePoint> DecodeUtf8(std::string_view text) {
  std::vector<CodePoint> out;
  // Each code point uses up at least one byte, so the byte count is room enough.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c0 = static_cast<unsigned char>(text[i]);
    // Stays 0 for a stray continuation byte or a lead of 0xF8 and up, which fails the check below.
    size_t len = 0;
    char32_t ch = 0;
    char32_t min = 0;
    if (c0 < 0x80) {
      len = 1, ch = c0;
    } else if ((c0 & 0xE0) == 0xC0) {
      // `min` is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is
      // rejected.
      len = 2, ch = c0 & 0x1F, min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
      len = 3, ch = c0 & 0x0F, min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
      len = 4, ch = c0 & 0x07, min = 0x10000;
    }
    // The length test comes first so the loop never reads past the end of a cut-off sequence.
    bool ok = len > 0 && i + len <= text.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = IsContinuation(c);
      // E4 BD A0 grows from 0x4 to 0x13D to 0x4F60.
      ch = (ch << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are as broken as a bad byte.
    ok = ok && ch >= min && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
    if (!ok) {
      out.push_back({kReplacement, i, i + 1});
      // Skip one byte, not `len`: in E4 41 the 'A' still decodes.
      ++i;
      continue;
    }
    out.push_back({ch, i, i + len});
    i += len;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // Six bits go in each trailing byte, so U+4F60 becomes E4 BD A0.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace platform
