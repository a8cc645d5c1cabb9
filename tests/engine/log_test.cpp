// The debug log: the developer switch, errors that always show, the bounded record and the stderr echo.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Log;

namespace {

// The tests drive the static Log switches and compare what was recorded, or echoed to stderr, with
// exact lines. Since that state outlives a test, the fixture resets it on both sides. This counter
// is raised by the formatter of Counted, which reveals whether a message was really formatted or
// dropped beforehand.
int formatted = 0;
struct Counted {};

struct LogTest : ::testing::Test {
  void SetUp() override {
    Log::SetEnabled(false);
    Log::SetEcho(false);
    Log::TakeRecorded();
    formatted = 0;
  }
  void TearDown() override {
    // Echo goes back on here, unlike in SetUp, so tests that run later in the same process see it
    // enabled.
    Log::SetEnabled(false);
    Log::SetEcho(true);
    Log::TakeRecorded();
  }
};

}  // namespace

// The specialization has to stand outside the unnamed namespace, as it belongs to fmt. Deriving
// from the string_view formatter supplies parse().
template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string_view> {
  auto format(Counted, fmt::format_context& ctx) const {
    ++formatted;
    return fmt::formatter<std::string_view>::format("counted", ctx);
  }
};

TEST_F(LogTest, InfoOnlyWhileEnabledAndFormatsOnlyThen) {
  Log::Info("hidden");
  Log::Infof("hidden {}", Counted{});
  EXPECT_TRUE(Log::TakeRecorded().empty());
  EXPECT_EQ(formatted, 0);

  Log::SetEnabled(true);
  Log::Info("shown");
  Log::Infof("n={} {}", 3, Counted{});
  EXPECT_EQ(Log::TakeRecorded(), (std::vector<std::string>{"shown", "n=3 counted"}));
  EXPECT_EQ(formatted, 1);
}

TEST_F(LogTest, ErrorsAreRecordedWhateverTheSwitch) {
  Log::Error("first");
  Log::SetEnabled(true);
  Log::Error("second");
  EXPECT_EQ(Log::TakeRecorded(), (std::vector<std::string>{"error: first", "error: second"}));
}

TEST_F(LogTest, TakeRecordedDrainsAndKeepsOnlyTheNewest) {
  for (std::size_t i = 0; i < Log::kRecordLimit + 5; ++i) Log::Error(std::to_string(i));
  auto lines = Log::TakeRecorded();
  ASSERT_EQ(lines.size(), Log::kRecordLimit);
  EXPECT_EQ(lines.front(), "error: 5");
  EXPECT_EQ(lines.back(), "error: " + std::to_string(Log::kRecordLimit + 4));
  EXPECT_TRUE(Log::TakeRecorded().empty());
}

TEST_F(LogTest, EchoWritesPrefixedLinesToStderr) {
  Log::SetEnabled(true);
  Log::SetEcho(true);
  ::testing::internal::CaptureStderr();
  Log::Info("hello");
  Log::Error("bad thing");
  // Turning echo off affects stderr alone: "quiet" is missing from the capture but present in the
  // record.
  Log::SetEcho(false);
  Log::Error("quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[frostpop] hello\n[frostpop] error: bad thing\n");
  EXPECT_EQ(Log::TakeRecorded(), (std::vector<std::string>{"hello", "error: bad thing", "error: quiet"}));
}
