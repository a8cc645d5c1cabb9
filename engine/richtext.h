// Rich-text tags of label texts: <color=name|#rgb|#rrggbb|#rrggbbaa>, <size=N>, <b>, nested.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

struct RichRun {
  std::string text;  // UTF-8, tags removed
  Color color;
  float size = 0;  // layout units
  bool bold = false;
  friend bool operator==(const RichRun&, const RichRun&) = default;
};

// Splits `text` into runs of one style. Each tag kind nests on its own stack, so a closer ends the
// innermost open tag of its own kind. A tag that does not parse (unknown name, bad colour, size not a
// positive number, no closing '>') is shown as literal text; a closer with nothing open is dropped.
// Adjacent runs of the same style are merged and empty runs left out. Never throws.
std::vector<RichRun> ParseRichText(std::string_view text, Color base, float baseSize);

}  // namespace engine
