// One entry of the screen table "Data/UIInfo": template path and screen type per screen name.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/base/UIType.h"

namespace Assets::Scripts::UI::Base {

struct UIInfo {
  std::string name;  // carried in the table, not read
  std::string path;  // template name under "Prefab/"
  UIType uiType = UIType::Normal;
};

// Reads the table text: one JSON object keyed by screen name. Entries that are not objects, or whose
// members have the wrong types, are left out and described in `problems` (one line each); a text
// that is not a JSON object gives an empty table and one problem.
std::map<std::string, UIInfo, std::less<>> ParseUIInfoTable(std::string_view text, std::vector<std::string>* problems);

}  // namespace Assets::Scripts::UI::Base
