// Texts of the event names.
#include "game/core/EventName.h"

#include <array>

namespace Assets::Scripts::Event {

namespace {
// Converts event names to texts and back by position, so the order here must follow the enum's
// numbers: "Drill" stands at index 3 because Drill is 3.
constexpr std::array<std::string_view, kEventNameCount> kNames = {
    "WipeOut",
    "CreateMap",
    "Rainbow",
    "Drill",
    "Rearrange",
    "Defeat",
    "StartDefaultMode",
    "StartPVPMode",
    "NextLevel",
    "GetMapComponent",
    "ShowCurrentUI",
    "Waiting",
    "SceneLoadingCompleted",
    "ShowParticleSystem",
    "HideParticleSystem",
    "ShowCommonParticleSystem",
    "HideCommonParticleSystem",
    "ClearMap",
    "PlayBreakFX",
    "Combo",
    "RefreshScore",
    "ShowCurLevelInfo",
    "Perfect",
    "Compelete",
    "Restart",
    "RestartLevel",
    "DrillDone",
    "ShowTarget",
    "InitProps",
    "Style",
};
}  // namespace

std::string_view ToString(EventName name) {
  auto i = static_cast<int32_t>(name);
  // An enum value cast from a number can lie on either side of the table, so both ends are tested
  // before indexing.
  if (i < 0 || i >= kEventNameCount) return {};
  return kNames[static_cast<size_t>(i)];
}

std::optional<EventName> EventNameFromString(std::string_view text) {
  // The index found becomes the enum value: "Combo" at 19 gives EventName::Combo.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == text) return static_cast<EventName>(i);
  return std::nullopt;
}

}  // namespace Assets::Scripts::Event
