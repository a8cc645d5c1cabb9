// Fuzz target for the JSON reader: never throws or crashes, agrees with the library's own parser, and
// every error names the source and a position inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/json_util.h"
#include "fuzz/check.h"

namespace {

std::size_t Lines(std::string_view text) {
  std::size_t n = 1;
  for (char c : text) n += c == '\n';
  return n;
}

void CheckError(std::string_view text, const std::string& error) {
  constexpr std::string_view kSource = "fuzz.json:";
  FUZZ_CHECK(error.compare(0, kSource.size(), kSource) == 0);
  std::size_t line = std::strtoul(error.c_str() + kSource.size(), nullptr, 10);
  FUZZ_CHECK(line >= 1 && line <= Lines(text));
  std::size_t colon = error.find(':', kSource.size());
  FUZZ_CHECK(colon != std::string::npos && std::strtoul(error.c_str() + colon + 1, nullptr, 10) >= 1);
}

bool DeeperThanLimit(const nlohmann::json& j, std::size_t depth = 0) {
  if (!j.is_structured()) return false;
  if (depth + 1 > engine::kMaxJsonDepth) return true;
  for (const auto& child : j)
    if (DeeperThanLimit(child, depth + 1)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error, orderedError;
  auto plain = engine::ParseJson(text, "fuzz.json", &error);
  auto ordered = engine::ParseOrderedJson(text, "fuzz.json", &orderedError);
  FUZZ_CHECK(plain.has_value() == ordered.has_value());
  auto reference = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);

  if (!plain) {
    FUZZ_CHECK(error == orderedError);
    CheckError(text, error);
    // Where we refuse, the library either refuses too or found nesting past our limit.
    FUZZ_CHECK(reference.is_discarded() || DeeperThanLimit(reference));
    return 0;
  }
  FUZZ_CHECK(!reference.is_discarded() && *plain == reference);
  // What we read, we can write back and read again unchanged.
  std::string dumped = plain->dump();
  auto again = engine::ParseJson(dumped, "dump", nullptr);
  FUZZ_CHECK(again.has_value() && *again == *plain);
  FUZZ_CHECK(ordered->dump() == nlohmann::ordered_json::parse(text.begin(), text.end()).dump());
  return 0;
}
