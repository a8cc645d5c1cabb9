// Keys and gamepad buttons in the terms of the game's input events.
#pragma once

#include <SDL.h>

#include "platform/backend.h"

namespace platform {

// Letters by their place on the keyboard (WASD stays where it is on any layout).
Event::Key TranslateKey(const SDL_Keysym& key);
// Whether a held key acts again at the keyboard's repeat rate: the arrows do, a cursor held to one
// side keeps moving; every other key acts once per press.
bool Repeats(Event::Key key);
// A game controller's buttons; None for a button that means nothing to the game.
Event::Key TranslateControllerButton(Uint8 button);

}  // namespace platform
