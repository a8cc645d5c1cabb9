// The page's Chinese font: a subset of Noto Sans CJK SC with the characters the game shows, packed
// with the game's data (a browser has no fontconfig and no system fonts a program may open).
#include <filesystem>

#include "platform/sdl/font_finder.h"

namespace platform {

namespace {
constexpr const char* kRegular = "/fonts/frostpop-sc-regular.otf";
constexpr const char* kBold = "/fonts/frostpop-sc-bold.otf";
}  // namespace

std::optional<ChineseFonts> FindChineseFonts(std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(kRegular, ec)) {
    if (error)
      *error = std::string("the bundled font ") + kRegular +
               " is missing from the page's data: rebuild with tools/web/build.sh";
    return std::nullopt;
  }
  ChineseFonts fonts;
  fonts.regular = {kRegular, 0, "Noto Sans CJK SC"};
  if (std::filesystem::exists(kBold, ec)) {
    fonts.bold = {kBold, 0, "Noto Sans CJK SC"};
  } else {
    fonts.bold = fonts.regular;
    fonts.syntheticBold = true;
  }
  return fonts;
}

}  // namespace platform
