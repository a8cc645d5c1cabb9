// The engine's and the game's tests load the game's own sprites and clips, registered as the program
// registers them, also in tests that build a world without the game's components.
#include "game/art_catalogue.h"

namespace {
const bool kArtRegistered = (engine::RegisterArt(game::BuiltInArt()), true);
}  // namespace
