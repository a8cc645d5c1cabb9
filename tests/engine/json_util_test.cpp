// JSON reading: where errors are reported (line and column in characters), the nesting limit, member order.
#include "engine/json_util.h"

#include <gtest/gtest.h>

#include <string>

using engine::ParseJson;
using engine::ParseOrderedJson;

// Each text goes through ParseJson, ParseOrderedJson or both, and the tests check the resulting
// tree or the error message. A failure gives an empty optional and a message of the form
// source:line:column: reason, the same from both parsers. A success leaves the error string alone,
// and a null error pointer is accepted.
TEST(JsonUtilTest, ErrorsNameSourceLineAndColumn) {
  struct Case {
    std::string text;
    std::string where;  // "line:column"
    std::string says;
  };
  // An unfinished literal is reported where it breaks: in the tru case that is the closing brace,
  // the 11th character but the 15th byte. In the last case the object is already one level, so the
  // 256th bracket, at column 2 + 256, is one too deep.
  const Case cases[] = {
      {"", "1:1", "unexpected end of input"},
      {"{\n", "2:1", "unexpected end of input"},
      {"[1,]", "1:4", "unexpected ']'"},
      {"{\"a\": 1,\n  \"b\" 2}", "2:7", "expected ':'"},
      {"\r\n[\r\n1,\r\n}", "4:1", "unexpected '}'"},
      // Columns count characters: each of the two Chinese ones is three bytes.
      {"{\"名字\": tru}", "1:11", "invalid literal"},
      {"{\"a\": \"x\ny\"}", "1:9", "control character U+000A"},
      {"[1] x", "1:5", "expected end of input"},
      {"[0,\n 1e400]", "2:2", "number overflow"},
      {"\"\xff\"", "1:2", "ill-formed UTF-8"},
      {std::string(300, '['), "1:257", "nesting deeper than 256 levels"},
      {"{\"a\":\n  " + std::string(260, '['), "2:258", "nesting deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseJson(c.text, "Data/Level.json", &error).has_value()) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind("Data/Level.json:" + c.where + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    std::string orderedError;
    EXPECT_FALSE(ParseOrderedJson(c.text, "Data/Level.json", &orderedError).has_value());
    EXPECT_EQ(orderedError, error);
  }
}

TEST(JsonUtilTest, ParsesUpToTheNestingLimit) {
  std::string deepest = std::string(engine::kMaxJsonDepth, '[') + std::string(engine::kMaxJsonDepth, ']');
  auto j = ParseJson(deepest, "deep.json", nullptr);
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->dump(), deepest);
}

TEST(JsonUtilTest, ReadsTheSameTreeAsTheLibrary) {
  const std::string text =
      R"({"z": [1, -2, 3.5, 18446744073709551615, "中", null, true, {}], "a": {"k": {"k": [[]]}}, "a": 7})";
  std::string error = "untouched";
  auto j = ParseJson(text, "x.json", &error);
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(*j, nlohmann::json::parse(text));
  EXPECT_EQ(error, "untouched");
  // This value is 2^64 - 1, too large for a signed 64-bit integer and not exact as a double.
  EXPECT_TRUE((*j)["z"][3].is_number_unsigned());
}

TEST(JsonUtilTest, OrderedKeepsMemberOrderAndLastDuplicateWins) {
  auto j = ParseOrderedJson(R"({"name": "x", "level": 3, "coins": 10, "level": 4})", "user", nullptr);
  ASSERT_TRUE(j.has_value());
  // The repeated level takes the later value, 4, but keeps the place of its first appearance.
  EXPECT_EQ(j->dump(), R"({"name":"x","level":4,"coins":10})");
  auto sorted = ParseJson(R"({"b": 1, "a": 2})", "user", nullptr);
  ASSERT_TRUE(sorted.has_value());
  EXPECT_EQ(sorted->dump(), R"({"a":2,"b":1})");
}
