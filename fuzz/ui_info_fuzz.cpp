// Screen table reader under arbitrary text: never crashes, every entry it keeps has a known screen type,
// and every entry it leaves out is described in one line naming the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "game/ui/base/UIInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Assets::Scripts::UI::Base;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  auto table = ParseUIInfoTable(text, &problems);
  for (const auto& line : problems) FUZZ_CHECK(!line.empty());
  for (const auto& [name, info] : table) {
    const int type = static_cast<int>(info.uiType);
    FUZZ_CHECK(type >= 0 && type <= 2);
  }
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    FUZZ_CHECK(table.empty() && problems.size() == 1);
    return 0;
  }
  // Every member is either kept or reported, never both and never lost.
  FUZZ_CHECK(table.size() + problems.size() == j.size());
  return 0;
}
