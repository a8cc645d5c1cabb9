// Where the player's saves live: a platform's business, not the store's.
#pragma once

#include <string>

namespace platform {

// The per-user data folder, the one SDL_GetPrefPath("Frostpop", "frostpop") names on desktop Linux:
// $XDG_DATA_HOME/Frostpop/frostpop, else $HOME/.local/share/Frostpop/frostpop. Empty if neither
// variable is usable. Not created here: the store creates it when it opens.
std::string UserDataDir();

}  // namespace platform
