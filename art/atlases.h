// The builders behind each sprite atlas; sprites.cpp routes the public look-ups to them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/sprites.h"

namespace art {

std::vector<std::string> CellSpriteNames();
std::optional<SpriteSvg> BuildCellSprite(std::string_view name);

std::vector<std::string> HeadSpriteNames();
std::optional<SpriteSvg> BuildHeadSprite(std::string_view name);

std::vector<std::string> UiSpriteNames();
std::optional<SpriteSvg> BuildUiSprite(std::string_view name);

std::vector<std::string> FxSpriteNames();
std::optional<SpriteSvg> BuildFxSprite(std::string_view name);

}  // namespace art
