// Texts of the screen names.
#include "game/ui/base/UIName.h"

#include <array>

namespace Assets::Scripts::UI::Base {

namespace {
// Translates between UIName values and their texts through one table indexed by the enum value, so
// the order here must follow the enumerators: Waiting is 6 and stands at index 6.
constexpr std::array<std::string_view, kUINameCount> kNames = {
    "Launch",        "Map",       "Main",   "Settings", "Friends", "Loading",    "Waiting", "DiagConfirm",
    "DiagSelection", "HowToPlay", "Defeat", "Revive",   "Win",     "SelectHead", "Records", "Pause",
};
}  // namespace

std::string_view ToString(UIName name) {
  auto i = static_cast<int32_t>(name);
  if (i < 0 || i >= kUINameCount) return {};
  return kNames[static_cast<size_t>(i)];
}

// The match is exact, including case: "Map" gives UIName::Map, "map" gives nullopt.
std::optional<UIName> UINameFromString(std::string_view text) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == text) return static_cast<UIName>(i);
  return std::nullopt;
}

}  // namespace Assets::Scripts::UI::Base
