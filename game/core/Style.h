// The three colour themes, as stored under GameSettings::str_style.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Assets::Scripts::Event {

// Pairs each theme with its text name in both directions; StyleFromString compares against
// ToString, so the one switch defines both, and unknown text gives nullopt.
enum class Style : int32_t { Night = 0, Day = 1, Default = 2 };

inline std::string_view ToString(Style s) {
  switch (s) {
    case Style::Night:
      return "Night";
    case Style::Day:
      return "Day";
    case Style::Default:
      return "Default";
  }
  // Reached only by a number cast to Style outside 0 to 2.
  return {};
}

inline std::optional<Style> StyleFromString(std::string_view text) {
  for (Style s : {Style::Night, Style::Day, Style::Default})
    if (ToString(s) == text) return s;
  return std::nullopt;
}

}  // namespace Assets::Scripts::Event
