// How a screen opens: Normal replaces the previous screen, Pop and Top open over it (Top on the top layer).
#pragma once

#include <cstdint>
#include <string_view>

namespace Assets::Scripts::UI::Base {

enum class UIType : int32_t { Normal = 0, Pop = 1, Top = 2 };

inline std::string_view ToString(UIType t) {
  switch (t) {
    case UIType::Normal:
      return "Normal";
    case UIType::Pop:
      return "Pop";
    case UIType::Top:
      return "Top";
  }
  return {};
}

}  // namespace Assets::Scripts::UI::Base
