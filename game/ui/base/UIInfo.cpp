// Parsing the screen table.
#include "game/ui/base/UIInfo.h"

#include <nlohmann/json.hpp>

namespace Assets::Scripts::UI::Base {

// Parses the screen table into a map from screen name to entry. A bad entry is skipped while the
// others are still read, and problems are collected only when the caller passes a list.
std::map<std::string, UIInfo, std::less<>> ParseUIInfoTable(std::string_view text, std::vector<std::string>* problems) {
  std::map<std::string, UIInfo, std::less<>> table;
  auto note = [&](std::string line) {
    if (problems) problems->push_back(std::move(line));
  };
  // The last argument turns exceptions off; a syntax error then yields a discarded value, which
  // the next test catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    note("the screen table is not a JSON object");
    return table;
  }
  for (auto& [key, value] : j.items()) {
    if (!value.is_object()) {
      note("screen '" + key + "': entry is not an object");
      continue;
    }
    UIInfo info;
    // A missing or non-string name is accepted without a note and stays empty, unlike a mistyped
    // path or type.
    if (auto it = value.find("name"); it != value.end() && it->is_string()) info.name = it->get<std::string>();
    if (auto it = value.find("path"); it != value.end()) {
      if (!it->is_string()) {
        note("screen '" + key + "': \"path\" is not a string");
        continue;
      }
      info.path = it->get<std::string>();
    }
    if (auto it = value.find("uiType"); it != value.end()) {
      // The integer test comes first, so 1.0 is refused as well as 3 or -1; an entry without this
      // member keeps UIType::Normal.
      if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 2) {
        note("screen '" + key + "': \"uiType\" must be 0, 1 or 2");
        continue;
      }
      info.uiType = static_cast<UIType>(it->get<int64_t>());
    }
    table.emplace(key, std::move(info));
  }
  return table;
}

}  // namespace Assets::Scripts::UI::Base
