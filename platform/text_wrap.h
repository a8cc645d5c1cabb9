// Line breaking for mixed Chinese and Latin text: where a line may end, and greedy wrapping at a width.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace platform {

// One code point with the advance it takes in its run's font.
struct WrapItem {
  char32_t ch = 0;
  float width = 0;
};

// Items [begin, end) form one line; the '\n' of a hard break and the spaces at a soft break belong to no line.
struct LineSpan {
  size_t begin = 0;
  size_t end = 0;
  friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

// Ideographs, kana, hangul and full-width forms: a line may break on either side of them.
bool IsCjkBreakable(char32_t ch);
// Closing punctuation that must stay with the character before it (，。！？、：；）》」 and kin).
bool IsForbiddenLineStart(char32_t ch);
// Opening punctuation that must stay with the character after it (（《「 and kin).
bool IsForbiddenLineEnd(char32_t ch);
// True if a soft break may go between items[i - 1] and items[i].
bool CanBreakBefore(std::span<const WrapItem> items, size_t i);

// Greedy wrap at `maxWidth` (<= 0: only '\n' breaks). Spaces may hang past the edge, and so may a
// closing mark in a box too narrow to move it down with the character before it; a word too long
// for a line of its own is cut between characters rather than overflowing the box.
std::vector<LineSpan> WrapLines(std::span<const WrapItem> items, float maxWidth);

}  // namespace platform
