// Line breaking: Chinese breaks between any two characters, punctuation rules, Latin words, hard breaks.
#include "platform/text_wrap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace platform {
namespace {

// Every character is one unit wide, so a width is a character count.
std::vector<std::string> Wrap(const std::string& text, float width) {
  std::vector<WrapItem> items;
  // One item per character, not per byte, so a line's begin and end index straight into items.
  for (const CodePoint& cp : DecodeUtf8(text)) items.push_back({cp.ch, 1});
  std::vector<std::string> out;
  for (const LineSpan& line : WrapLines(items, width)) {
    std::string s;
    for (size_t i = line.begin; i < line.end; ++i) AppendUtf8(s, items[i].ch);
    out.push_back(s);
  }
  return out;
}

struct WrapCase {
  const char* what;
  std::string text;
  // In characters; 0 turns wrapping off and leaves only the \n breaks.
  float width;
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WrapCase.
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.what;
}

class WrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, BreaksWhereAReaderExpects) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.what;
}

// Two cases traced: "一二三四五。六" at 5 would put the full stop first on line two, so 五 moves down with
// it. In "得分score达到3000分" at 6, 得分 and score need 7, so score moves down whole; with 达 it fills 6,
// and 到3000分 fills the next 6. At width 1 a closing mark has nowhere to go and hangs, making lines
// of two.
INSTANTIATE_TEST_SUITE_P(
    TextWrap, WrapTable,
    ::testing::Values(
        WrapCase{"Chinese breaks between any two characters", "冰块消除第一关", 3, {"冰块消", "除第一", "关"}},
        WrapCase{"a full stop never starts a line", "一二三四五。六", 5, {"一二三四", "五。六"}},
        WrapCase{"a comma never starts a line", "一二三，四五", 3, {"一二", "三，四", "五"}},
        WrapCase{"closing marks in a row stay together", "一二三四」。", 4, {"一二三", "四」。"}},
        WrapCase{"！？、：；）》 never start a line",
                 "甲！乙？丙、丁：戊；己）庚》",
                 1,
                 {"甲！", "乙？", "丙、", "丁：", "戊；", "己）", "庚》"}},
        WrapCase{"an opening bracket never ends a line", "一二三（四五", 4, {"一二三", "（四五"}},
        WrapCase{"《 and 「 never end a line", "一《二》三「四」", 2, {"一", "《二》", "三", "「四」"}},
        WrapCase{"an ASCII comma after Chinese stays with it", "一二三,四", 3, {"一二", "三,四"}},
        WrapCase{"Latin words are kept whole and the space is dropped", "hello big world", 9, {"hello big", "world"}},
        WrapCase{"a word longer than the line is cut", "abcdefgh", 3, {"abc", "def", "gh"}},
        WrapCase{"numbers inside Chinese stay whole", "得分score达到3000分", 6, {"得分", "score达", "到3000分"}},
        WrapCase{"spaces may hang past the edge", "ab     cd", 3, {"ab", "cd"}},
        WrapCase{"\\n breaks even without wrapping", "第一行\n第二行", 0, {"第一行", "第二行"}},
        WrapCase{"an empty line between two \\n survives", "a\n\nb", 0, {"a", "", "b"}},
        WrapCase{"no width: one line however long", "冰块消除第一关目标分数", 0, {"冰块消除第一关目标分数"}},
        WrapCase{"\\n and wrapping together", "冰块消除\n第一关", 3, {"冰块消", "除", "第一关"}},
        WrapCase{"text that fits is one line", "目标分数 3000", 20, {"目标分数 3000"}}));

TEST(TextWrap, EveryItemLandsInExactlyOneLineInOrder) {
  // Lines must not overlap or skip text other than the dropped spaces and newlines.
  std::vector<WrapItem> items;
  for (const CodePoint& cp : DecodeUtf8("冰块 消除（第1关）目标：3000分。\nLevel one, go!"))
    items.push_back({cp.ch, 1});
  // The end of the previous line; whatever lies between it and the next begin was dropped.
  size_t next = 0;
  for (const LineSpan& line : WrapLines(items, 4)) {
    // Fails if a line starts before the last one ended, that is, if they overlap.
    ASSERT_LE(next, line.begin);
    for (size_t i = next; i < line.begin; ++i) EXPECT_TRUE(items[i].ch == U' ' || items[i].ch == U'\n') << i;
    // Only a closing mark may hang past the width.
    const size_t length = line.end - line.begin;
    EXPECT_TRUE(length <= 4 || (length == 5 && IsForbiddenLineStart(items[line.end - 1].ch))) << line.begin;
    next = line.end;
  }
  // The last line must reach the end of the text, as a lost tail would not show inside the loop.
  EXPECT_EQ(next, items.size());
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  // E5 86 B0 is 冰, and FF can't occur in UTF-8, so it gives one replacement. The closing E5 86
  // lacks its third byte and gives two, one per byte. The literal is split because a b right after
  // \xFF would be read as another hex digit.
  const auto cps = DecodeUtf8(
      "a\xE5\x86\xB0\xFF"
      "b\xE5\x86");
  std::vector<char32_t> chars;
  for (const auto& cp : cps) chars.push_back(cp.ch);
  EXPECT_EQ(chars, (std::vector<char32_t>{U'a', U'冰', 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
  // Byte ranges are half-open: a takes byte 0, so 冰 covers 1 to 3 and ends at 4.
  EXPECT_EQ(cps[1].byteBegin, 1u);
  EXPECT_EQ(cps[1].byteEnd, 4u);
}

}  // namespace
}  // namespace platform
