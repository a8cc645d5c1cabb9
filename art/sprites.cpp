// Routes atlas and sprite names to the builders of each atlas.
#include "art/sprites.h"

#include "art/atlases.h"

namespace art {

// Matches the atlas name exactly and hands the request to that atlas's own functions. The names
// listed here must agree with the comparisons in both routing functions below.
std::vector<std::string> AtlasNames() {
  return {"atlas_cell", "atlas_head", "atlas_ui", "atlas_fx"};
}

std::vector<std::string> SpriteNames(std::string_view atlas) {
  if (atlas == "atlas_cell") return CellSpriteNames();
  if (atlas == "atlas_head") return HeadSpriteNames();
  if (atlas == "atlas_ui") return UiSpriteNames();
  if (atlas == "atlas_fx") return FxSpriteNames();
  return {};
}

// Only the atlas is checked here; an unknown sprite name goes on to its atlas's builder.
std::optional<SpriteSvg> BuildSprite(std::string_view atlas, std::string_view sprite) {
  if (atlas == "atlas_cell") return BuildCellSprite(sprite);
  if (atlas == "atlas_head") return BuildHeadSprite(sprite);
  if (atlas == "atlas_ui") return BuildUiSprite(sprite);
  if (atlas == "atlas_fx") return BuildFxSprite(sprite);
  return std::nullopt;
}

}  // namespace art
