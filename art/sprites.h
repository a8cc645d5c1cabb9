// Public face of the procedural art: sprite atlases as SVG documents built from code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct SpriteSvg {
  std::string svg;  // complete standalone SVG document (with width/height/viewBox)
  int width;        // natural size in layout units of the 1440x2560 reference layout
  int height;
};

// "atlas_cell", "atlas_head", "atlas_ui", "atlas_fx"
std::vector<std::string> AtlasNames();
// Every sprite name of that atlas in a stable order; empty for an unknown atlas.
std::vector<std::string> SpriteNames(std::string_view atlas);
// The sprite's SVG, built on each call (deterministic, well under a millisecond); nullopt if unknown.
std::optional<SpriteSvg> BuildSprite(std::string_view atlas, std::string_view sprite);

}  // namespace art
