// Rich-text parsing: nesting, colour forms, sizes, bold, and malformed tags shown as text.
#include "engine/richtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

const Color kBase{1, 1, 1, 1};
constexpr float kSize = 40;
const Color kRed{1, 0, 0, 1};

RichRun R(std::string text, Color c = kBase, float size = kSize, bool bold = false) {
  return {std::move(text), c, size, bold};
}

TEST(RichText, Table) {
  struct Case {
    const char* input;
    std::vector<RichRun> want;
  };
  const Case cases[] = {
      {"", {}},
      {"plain 文字", {R("plain 文字")}},
      {"a<color=red>b</color>c", {R("a"), R("b", kRed), R("c")}},
      {"<color=#00ff00>x<size=20>y</size>z</color>",
       {R("x", {0, 1, 0, 1}), R("y", {0, 1, 0, 1}, 20), R("z", {0, 1, 0, 1})}},
      {"<color=#ff000080>q</color>", {R("q", Color::FromBytes(255, 0, 0, 128))}},
      {"<color=#f00>unclosed", {R("unclosed", kRed)}},
      {"<color=red><color=blue>in</color>out</color>", {R("in", {0, 0, 1, 1}), R("out", kRed)}},
      // Each kind closes on its own stack, whatever the order of closers.
      {"<color=red><size=30>a</color>b</size>c", {R("a", kRed, 30), R("b", kBase, 30), R("c")}},
      {"<b>粗</b>细", {R("粗", kBase, kSize, true), R("细")}},
      {"<size=12.5>s", {R("s", kBase, 12.5f)}},
      {"<COLOR=RED>up</COLOR>", {R("up", kRed)}},
      {"<color=\"red\">q</color>", {R("q", kRed)}},
      {"第<color=red>1</color>关", {R("第"), R("1", kRed), R("关")}},
      // Same style on both sides of empty or no-op tags: one run.
      {"a<b></b>b<color=white>c</color>", {R("abc")}},
      // Malformed: shown as typed.
      {"<color=nope>x</color>", {R("<color=nope>x")}},
      {"<size=abc>t", {R("<size=abc>t")}},
      {"<size=0>t<size=-5>u<size=1e9>v", {R("<size=0>t<size=-5>u<size=1e9>v")}},
      {"<i>x</i>", {R("<i>x</i>")}},
      {"a < b > c", {R("a < b > c")}},
      {"<>", {R("<>")}},
      {"tail<", {R("tail<")}},
      {"<color=red", {R("<color=red")}},
      {"x<<b>y", {R("x<"), R("y", kBase, kSize, true)}},
      {"<color = red>sp", {R("<color = red>sp")}},
      // Closers with nothing open are dropped.
      {"</color></size></b>t", {R("t")}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.input, kBase, kSize), c.want) << c.input;
}

TEST(RichText, BaseStyleIsUsedOutsideTags) {
  Color base{0.2f, 0.4f, 0.6f, 0.8f};
  auto runs = ParseRichText("x<size=10>y</size>", base, 24);
  EXPECT_EQ(runs, (std::vector<RichRun>{R("x", base, 24), R("y", base, 10)}));
}

TEST(RichText, LongUnclosedTagsStayLinear) {
  // Many '<' without '>' must not look ahead across the whole text for each one.
  std::string text(200000, '<');
  auto runs = ParseRichText(text, kBase, kSize);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text.size(), text.size());
}

}  // namespace
}  // namespace engine
