// Level table: the format checks with their messages, the extension past the table's end, the
// shipped table, and a broken table at start-up (reported, no board, no crash).
#include <gtest/gtest.h>

#include <limits>

#include "engine/resources.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "tests/game/levels_fixture.h"

namespace levels_test {
namespace {

// Feeds level tables to ParseLevelTable, then asks LevelManager's LineOf and BoardOf about levels
// inside and beyond the parsed table, and at last starts a whole manager over a damaged or absent
// file. The parser returns either a map keyed by the level number as text or nothing, with an
// error that begins with the source name it was given. The manager tests rely on order: the file
// is changed first and the world made afterwards, because the manager reads the table on creation.
struct BadTable {
  const char* text;
  const char* message;  // the whole error, after the source name
};

class LevelTableFormat : public ::testing::TestWithParam<BadTable> {};

// Compares the complete text, so any change to the wording of a parser message has to be made in
// the rows below too.
TEST_P(LevelTableFormat, IsRefusedWithTheReason) {
  std::string error;
  EXPECT_FALSE(ParseLevelTable(GetParam().text, "Level.json", &error).has_value());
  EXPECT_EQ(error, std::string("Level.json") + GetParam().message);
}

// The members of a valid level apart from its name, without braces, so that it can be spliced into
// a larger text.
constexpr const char* kGood = R"("column":5,"row":9,"colorCount":3,"line":100)";

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelTableFormat,
    ::testing::Values(
        BadTable{"{\"0\": {\"name\": \"a\",\n  \"line\": 1,,}}",
                 ":2:13: syntax error while parsing object key - unexpected ','; expected string literal"},
        BadTable{"[]", R"(: the level table is a JSON object of levels keyed "0", "1", …)"},
        BadTable{"{}", R"(: the level table is a JSON object of levels keyed "0", "1", …)"},
        BadTable{
            R"({"0":{"column":5,"row":9,"colorCount":3,"line":1},"2":{"column":5,"row":9,"colorCount":3,"line":2}})",
            R"(: level "1" is missing; the keys must run from "0" to "1" without gaps)"},
        BadTable{R"({"00":{"column":5,"row":9,"colorCount":3,"line":1}})",
                 R"(: level "0" is missing; the keys must run from "0" to "0" without gaps)"},
        BadTable{R"({"0":{"column":5,"row":9,"colorCount":3}})", R"(: level "0": "line" is missing)"},
        BadTable{R"({"0":{"column":5,"row":9,"colorCount":3,"line":1.5}})",
                 R"(: level "0": "line" must be a whole number that fits in 32 bits)"},
        BadTable{R"({"0":{"column":5,"row":9,"colorCount":3,"line":"100"}})",
                 R"(: level "0": "line" must be a whole number that fits in 32 bits)"},
        BadTable{R"({"0":{"column":5,"row":9,"colorCount":3,"line":2147483648}})",
                 R"(: level "0": "line" must be a whole number that fits in 32 bits)"},
        BadTable{R"({"0":{"column":5,"row":9,"colorCount":3,"line":-1}})",
                 R"(: level "0": "line" is -1; a line cannot be negative)"},
        BadTable{R"({"0":{"column":4,"row":9,"colorCount":3,"line":1}})",
                 R"(: level "0": "column" is 4; every board is 5 columns wide)"},
        BadTable{R"({"0":{"column":5,"row":4,"colorCount":3,"line":1}})",
                 R"(: level "0": "row" is 4; a board has 5 to 9 rows)"},
        BadTable{R"({"0":{"column":5,"row":10,"colorCount":3,"line":1}})",
                 R"(: level "0": "row" is 10; a board has 5 to 9 rows)"},
        BadTable{R"({"0":{"column":5,"row":9,"colorCount":0,"line":1}})",
                 R"(: level "0": "colorCount" is 0; a board deals 1 to 5 colours)"},
        BadTable{R"({"0":{"name":7,"column":5,"row":9,"colorCount":3,"line":1}})",
                 R"(: level "0": "name" must be a string)"},
        BadTable{R"({"0":[5,9,3,1]})",
                 R"(: level "0": must be an object with name, colorCount, column, row and line)"}));

TEST(LevelTableParse, ReadsEveryMemberOfEveryLevel) {
  std::string error;
  // Level "1" is written before "0" to show that order in the file does not matter. Level "0" has
  // the different values 4, 5, 6 and 7, so two swapped members would be noticed.
  auto t = ParseLevelTable(std::string(R"({"1":{"name":"二",)") + kGood +
                               R"(},"0":{"name":"一","column":5,"row":6,"colorCount":4,"line":7}})",
                           "x", &error);
  ASSERT_TRUE(t.has_value()) << error;
  ASSERT_EQ(t->size(), 2u);
  const Level& a = t->at("0");
  EXPECT_EQ(a.name, "一");
  EXPECT_EQ(a.colorCount, 4);
  EXPECT_EQ(a.column, 5);
  EXPECT_EQ(a.row, 6);
  EXPECT_EQ(a.line, 7);
  EXPECT_EQ(t->at("1").line, 100);
}

TEST(LevelTableExtension, LevelsPastTheEndUseTheLastBoardAndAdd11000Each) {
  auto t = ParseLevelTable(TableOf(10), "x", nullptr);
  ASSERT_TRUE(t.has_value());
  struct Case {
    int level, line, colours;
  };
  for (Case c :
       {Case{0, 1000, 3}, Case{9, 10000, 3}, Case{10, 21000, 3}, Case{12, 10000 + 3 * 11000, 3}, Case{4, 5000, 4}}) {
    EXPECT_EQ(LevelManager::LineOf(*t, c.level), c.line) << c.level;
    EXPECT_EQ(LevelManager::BoardOf(*t, c.level).colorCount, c.colours) << c.level;
  }
  // The same address, not just equal values: BoardOf refers into the table, so the table must
  // outlive the result.
  EXPECT_EQ(&LevelManager::BoardOf(*t, 12), &t->at("9"));
  // Far past the end the line stays at the largest 32-bit value instead of wrapping negative.
  EXPECT_EQ(LevelManager::LineOf(*t, 300000), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(LevelManager::LineOf(*t, std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
}

TEST(ShippedLevelTable, FollowsTheFormatAndRaisesTheLineEveryLevel) {
  engine::Resources res(FROSTPOP_DATA_DIR);
  // The resource is asked for without its extension; the name with .json below serves the error
  // messages.
  auto text = res.LoadText("Data/Level");
  ASSERT_TRUE(text.has_value());
  std::string error;
  auto t = ParseLevelTable(*text, "Data/Level.json", &error);
  ASSERT_TRUE(t.has_value()) << error;
  ASSERT_GE(t->size(), 5u);
  // Runs through 20 levels beyond the table, so the step from the last listed level to the first
  // computed one is checked as well. Equal lines fail too.
  for (int level = 1; level < static_cast<int>(t->size()) + 20; ++level)
    EXPECT_GT(LevelManager::LineOf(*t, level), LevelManager::LineOf(*t, level - 1)) << level;
  for (const auto& [key, level] : *t) {
    EXPECT_EQ(level.column, 5) << key;
    EXPECT_GE(level.row, 5) << key;
  }
}

class BrokenTableTest : public LevelTest {};

TEST_F(BrokenTableTest, IsReportedWithFileAndPositionAndStartsNoBoard) {
  WriteTable("{\n  \"0\": {\"name\": \"a\" \"line\": 1}\n}");
  MakeWorld();
  const std::string file = (dir / "Data" / "Level.json").string();
  std::vector<std::string> atStart = Errors();
  ASSERT_EQ(atStart.size(), 1u);
  // A search result of 0 means that the message starts with this text.
  EXPECT_EQ(atStart[0].rfind(file + ":2:26: syntax error", 0), 0u) << atStart[0];
  EXPECT_NE(atStart[0].find("no board can start"), std::string::npos) << atStart[0];

  Dispatch(EventName::StartPVPMode);
  EXPECT_TRUE(recorder.maps.empty());
  std::vector<std::string> atGame = Errors();
  // A start attempt repeats the parse error and adds which level could not start, so the cause
  // stands next to its effect in the log.
  ASSERT_EQ(atGame.size(), 2u);
  EXPECT_EQ(atGame[0].rfind(file + ":2:26:", 0), 0u);
  EXPECT_EQ(atGame[1], "level 0 cannot start: there is no usable level table (see the error above)");
  Dispatch(EventName::NextLevel);
  Dispatch(EventName::RestartLevel);
  EXPECT_TRUE(recorder.maps.empty());
  // The player's record is still made: the game's state stays consistent for when a table exists.
  EXPECT_EQ(Stored(), R"({"id":0,"username":"robot","curScroe":0,"curLevel":0})");
}

TEST_F(BrokenTableTest, AMissingTableIsReportedToo) {
  std::filesystem::remove(dir / "Data" / "Level.json");
  MakeWorld();
  std::vector<std::string> e = Errors();
  ASSERT_EQ(e.size(), 1u);
  // With no file there is no position to report, only the path.
  EXPECT_EQ(e[0], (dir / "Data" / "Level.json").string() + ": the level table is missing; no board can start");
  // The other mode must refuse as well; the test above starts the contest.
  Dispatch(EventName::StartDefaultMode);
  EXPECT_TRUE(recorder.maps.empty());
}

}  // namespace
}  // namespace levels_test
