// Finds the system's Chinese font faces through fontconfig.
#include "platform/sdl/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <string_view>

namespace platform {

namespace {

// In order of preference; fontconfig falls through the list to the first family it has.
constexpr std::array<std::string_view, 2> kFamilies = {"Noto Sans CJK SC", "WenQuanYi Micro Hei"};

bool IsWanted(FcPattern* match) {
  FcChar8* family = nullptr;
  for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
    for (std::string_view want : kFamilies) {
      if (want == reinterpret_cast<const char*>(family)) return true;
    }
  }
  return false;
}

struct Match {
  FontFace face;
  int weight = FC_WEIGHT_REGULAR;
};

std::optional<Match> Query(bool bold) {
  // The preferred families lead a generic Chinese sans-serif query, so substitution rules that
  // the distribution adds for zh-cn still apply, but only our two families are accepted.
  std::string name;
  for (std::string_view f : kFamilies) name.append(f).append(",");
  name += "sans-serif:lang=zh-cn";
  if (bold) name += ":weight=bold";

  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pattern) return std::nullopt;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;

  std::optional<Match> out;
  FcChar8* file = nullptr;
  if (result == FcResultMatch && IsWanted(match) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    Match m;
    m.face.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) m.face.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      m.face.family = reinterpret_cast<const char*>(family);
    }
    FcPatternGetInteger(match, FC_WEIGHT, 0, &m.weight);
    out = std::move(m);
  }
  FcPatternDestroy(match);
  return out;
}

}  // namespace

std::optional<ChineseFonts> FindChineseFonts(std::string* error) {
  if (!FcInit()) {
    if (error) *error = "fontconfig could not be initialised, so no Chinese font can be found";
    return std::nullopt;
  }
  auto regular = Query(false);
  auto bold = Query(true);
  // Only file names are kept, so fontconfig's configuration and caches (megabytes) go again. This
  // runs before the window exists, while nothing else in the process holds fontconfig objects.
  FcFini();
  if (!regular) {
    if (error) {
      *error =
          "no Chinese font found: install the Debian package fonts-noto-cjk (Noto Sans CJK SC) or "
          "fonts-wqy-microhei (WenQuanYi Micro Hei)";
    }
    return std::nullopt;
  }
  ChineseFonts fonts;
  fonts.regular = regular->face;
  // A family without a bold face matches its regular one again; then the rasteriser emboldens it.
  if (bold && bold->weight >= FC_WEIGHT_DEMIBOLD) {
    fonts.bold = bold->face;
  } else {
    fonts.bold = fonts.regular;
    fonts.syntheticBold = true;
  }
  return fonts;
}

}  // namespace platform
