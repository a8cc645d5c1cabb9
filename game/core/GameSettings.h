// The game's fixed settings; only developerMode changes, once, at start-up.
#pragma once

#include <string_view>

struct GameSettings {
  static constexpr std::string_view str_levelConfiguraion = "Data/Level";
  static constexpr std::string_view str_uiInfo = "Data/UIInfo";
  static constexpr std::string_view str_version = "1.1.24";
  static constexpr std::string_view str_style = "style";
  static inline bool developerMode = false;  // copied from GameManager at start-up
};
