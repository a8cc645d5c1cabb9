// Finds the system's Chinese font faces through fontconfig.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct FontFace {
  std::string file;
  int index = 0;  // face inside a .ttc collection
  std::string family;
};

struct ChineseFonts {
  FontFace regular;
  FontFace bold;
  bool syntheticBold = false;  // no bold face: the regular one is emboldened by the rasteriser
};

// Noto Sans CJK SC, else WenQuanYi Micro Hei. Empty with a message naming the packages to install.
std::optional<ChineseFonts> FindChineseFonts(std::string* error);

}  // namespace platform
