// Where the player's saves and the installed game's resources live: the platform's business.
#pragma once

#include <string>

namespace platform {

// The per-user data folder, the one SDL_GetPrefPath("Frostpop", "frostpop") names on desktop Linux:
// $XDG_DATA_HOME/Frostpop/frostpop, else $HOME/.local/share/Frostpop/frostpop. Empty if neither
// variable is usable. Not created here: the store creates it when it opens.
std::string UserDataDir();

// The resources of an installed game, <prefix>/share/frostpop/data beside <prefix>/bin/frostpop;
// empty when the program does not run from an installation (a build tree, say).
std::string InstalledResourcesDir();

}  // namespace platform
