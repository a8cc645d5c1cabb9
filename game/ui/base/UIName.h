// Screen names: the text of each value is the name used in the screen table and on the object.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Assets::Scripts::UI::Base {

enum class UIName : int32_t {
  Launch = 0,
  Map = 1,
  Main = 2,
  Settings = 3,
  Friends = 4,
  Loading = 5,
  Waiting = 6,
  DiagConfirm = 7,
  DiagSelection = 8,
  HowToPlay = 9,
  Defeat = 10,
  Revive = 11,
  Win = 12,
  SelectHead = 13,
  Records = 14,
  Pause = 15,  // the pause dialog over a board in play
};

inline constexpr int kUINameCount = 16;

std::string_view ToString(UIName name);  // "" outside the table
std::optional<UIName> UINameFromString(std::string_view text);

}  // namespace Assets::Scripts::UI::Base
