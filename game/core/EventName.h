// The bus's event names with their fixed numbers, and their texts for the driver and logs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Assets::Scripts::Event {

enum class EventName : int32_t {
  WipeOut = 0,
  CreateMap = 1,
  Rainbow = 2,
  Drill = 3,
  Rearrange = 4,
  Defeat = 5,
  StartDefaultMode = 6,
  StartPVPMode = 7,
  NextLevel = 8,
  GetMapComponent = 9,
  ShowCurrentUI = 10,
  Waiting = 11,
  SceneLoadingCompleted = 12,
  ShowParticleSystem = 13,
  HideParticleSystem = 14,
  ShowCommonParticleSystem = 15,
  HideCommonParticleSystem = 16,
  ClearMap = 17,
  PlayBreakFX = 18,
  Combo = 19,
  RefreshScore = 20,
  ShowCurLevelInfo = 21,
  Perfect = 22,
  Compelete = 23,
  Restart = 24,
  RestartLevel = 25,
  DrillDone = 26,
  ShowTarget = 27,
  InitProps = 28,
  Style = 29,
};

inline constexpr int kEventNameCount = 30;

// "" for a value outside the table.
std::string_view ToString(EventName name);
// Exact, case-sensitive match of the texts above.
std::optional<EventName> EventNameFromString(std::string_view text);

}  // namespace Assets::Scripts::Event
