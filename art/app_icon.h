// The program's icon, for a desktop's menu and a phone's home screen.
#pragma once

#include "art/sprites.h"

namespace art {

// Four of the game's own ice blocks on its night sky, drawn full bleed at 512 × 512 so that a phone
// may cut it to any shape (the blocks keep to the middle 60 %).
SpriteSvg AppIcon();

}  // namespace art
