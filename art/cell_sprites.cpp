// atlas_cell: one glossy ice block per board colour, named exactly as the colours are.
#include "art/atlases.h"
#include "art/ice_block.h"

namespace art {

std::vector<std::string> CellSpriteNames() {
  std::vector<std::string> names;
  for (const Tone& t : kTones) names.emplace_back(t.name);
  return names;
}

std::optional<SpriteSvg> BuildCellSprite(std::string_view name) {
  const Tone* t = FindTone(name);
  if (!t) return std::nullopt;
  Svg s(kCellSize, kCellSize);
  DrawIceBlock(s, *t, 0, 0, kCellSize);
  return std::move(s).Finish();
}

}  // namespace art
