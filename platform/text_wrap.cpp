// Line breaking for mixed Chinese and Latin text.
#include "platform/text_wrap.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

bool IsSpace(char32_t ch) {
  return ch == U' ' || ch == U'\t' || ch == 0x3000;
}

template <size_t N>
bool Contains(const std::array<char32_t, N>& set, char32_t ch) {
  return std::find(set.begin(), set.end(), ch) != set.end();
}

constexpr auto kNoStart = std::to_array<char32_t>(
    {U'，', U'。', U'！', U'？', U'、', U'：', U'；', U'）', U'》', U'」', U'』', U'】', U'〕', U'〉', U'〗',
     U'”',  U'’',  U'…',  U'％', U'．', U'·',  U',',  U'.',  U'!',  U'?',  U';',  U':',  U')',  U']',  U'}'});
constexpr auto kNoEnd =
    std::to_array<char32_t>({U'（', U'《', U'「', U'『', U'【', U'〔', U'〈', U'〖', U'“', U'‘', U'(', U'[', U'{'});

}  // namespace

bool IsCjkBreakable(char32_t ch) {
  return (ch >= 0x1100 && ch <= 0x11FF) ||  // hangul jamo
         (ch >= 0x2E80 && ch <= 0x33FF) ||  // radicals, CJK punctuation, kana, bopomofo, enclosed forms
         (ch >= 0x3400 && ch <= 0x4DBF) ||  // extension A
         (ch >= 0x4E00 && ch <= 0x9FFF) ||  // unified ideographs
         (ch >= 0xA960 && ch <= 0xA97F) ||  // hangul jamo extension
         (ch >= 0xAC00 && ch <= 0xD7AF) ||  // hangul syllables
         (ch >= 0xF900 && ch <= 0xFAFF) ||  // compatibility ideographs
         (ch >= 0xFE30 && ch <= 0xFE4F) ||  // compatibility forms
         (ch >= 0xFF00 && ch <= 0xFFEF) ||  // full-width and half-width forms
         (ch >= 0x20000 && ch <= 0x3FFFF);  // supplementary ideographs
}

bool IsForbiddenLineStart(char32_t ch) {
  return Contains(kNoStart, ch);
}

bool IsForbiddenLineEnd(char32_t ch) {
  return Contains(kNoEnd, ch);
}

bool CanBreakBefore(std::span<const WrapItem> items, size_t i) {
  if (i == 0 || i >= items.size()) return false;
  const char32_t prev = items[i - 1].ch;
  const char32_t cur = items[i].ch;
  if (IsSpace(cur) || prev == U'\n' || cur == U'\n') return false;
  if (IsForbiddenLineStart(cur) || IsForbiddenLineEnd(prev)) return false;
  if (IsSpace(prev)) return true;
  return IsCjkBreakable(prev) || IsCjkBreakable(cur);
}

std::vector<LineSpan> WrapLines(std::span<const WrapItem> items, float maxWidth) {
  std::vector<LineSpan> lines;
  size_t start = 0;
  size_t lastBreak = 0;  // latest soft-break opportunity after `start`; 0 = none yet
  float width = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const WrapItem& item = items[i];
    if (item.ch == U'\n') {
      lines.push_back({start, i});
      start = i + 1, lastBreak = 0, width = 0;
      continue;
    }
    if (i > start && CanBreakBefore(items, i)) lastBreak = i;
    if (IsSpace(item.ch) || maxWidth <= 0 || i == start || width + item.width <= maxWidth) {
      width += item.width;
      continue;
    }
    // Overflow: end the line at the last opportunity, or cut here if the line has none. A cut never
    // puts closing punctuation first on a line: such a mark hangs past the edge instead.
    if (lastBreak <= start && (IsForbiddenLineStart(item.ch) || IsForbiddenLineEnd(items[i - 1].ch))) {
      width += item.width;
      continue;
    }
    const size_t brk = lastBreak > start ? lastBreak : i;
    size_t end = brk;
    while (end > start && IsSpace(items[end - 1].ch)) --end;
    lines.push_back({start, end});
    start = brk, lastBreak = 0, width = 0;
    for (size_t k = start; k <= i; ++k) width += items[k].width;
  }
  lines.push_back({start, items.size()});
  return lines;
}

}  // namespace platform
