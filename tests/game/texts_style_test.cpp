// The player's texts in the screen templates share one style: full-width punctuation in Chinese
// sentences, one name for the rainbow block, one form for the level number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Found {
  std::string file, text;
};

void CollectTexts(const nlohmann::json& node, const std::string& file, std::vector<Found>& out) {
  if (node.is_object()) {
    if (auto it = node.find("type"); it != node.end() && *it == "Text")
      if (auto t = node.find("text"); t != node.end() && t->is_string()) out.push_back({file, t->get<std::string>()});
    for (const auto& [key, value] : node.items()) CollectTexts(value, file, out);
  } else if (node.is_array()) {
    for (const auto& value : node) CollectTexts(value, file, out);
  }
}

std::vector<Found> TemplateTexts() {
  std::vector<Found> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(FROSTPOP_DATA_DIR) + "/Prefab")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    CollectTexts(nlohmann::json::parse(in), entry.path().filename().string(), out);
  }
  return out;
}

// A Chinese character as UTF-8 (the common block), and the ASCII marks a Chinese sentence must not use.
const char* kHan = "(?:\xE4[\xB8-\xBF][\x80-\xBF]|[\xE5-\xE9][\x80-\xBF][\x80-\xBF])";

TEST(TextStyle, ChineseSentencesUseFullWidthPunctuation) {
  const std::regex halfWidth(std::string(kHan) + "[,.!?:;()]|[,!?:;()]" + kHan);
  std::vector<Found> texts = TemplateTexts();
  ASSERT_GT(texts.size(), 50u) << "the templates were not found";
  for (const Found& f : texts) EXPECT_FALSE(std::regex_search(f.text, halfWidth)) << f.file << ": " << f.text;
}

TEST(TextStyle, OneNameForTheRainbowBlockAndOneFormOfTheLevel) {
  const struct {
    const char* what;
    std::regex pattern;
  } rules[] = {
      {"the rainbow block is 彩虹冰块", std::regex("彩色冰块|彩虹砖块|彩虹方块")},
      {"the level reads 第1关, without spaces", std::regex("第 +[0-9{]")},
  };
  for (const Found& f : TemplateTexts())
    for (const auto& rule : rules)
      EXPECT_FALSE(std::regex_search(f.text, rule.pattern)) << rule.what << ": " << f.file << ": " << f.text;
}

// Some levels pass with nobody dropping out: the instructions must not promise an elimination each time.
TEST(TextStyle, TheInstructionsPromiseNoEliminationOnEveryLevel) {
  for (const Found& f : TemplateTexts()) {
    if (f.file == "HowToPlay.json") {
      EXPECT_EQ(f.text.find("每过一关都会"), std::string::npos) << f.text;
    }
  }
}

}  // namespace
