// Keys and gamepad buttons in the terms of the game's input events.
#include "platform/sdl/sdl_keys.h"

namespace platform {

// Looks at the physical key first and at the layout's symbol only when that finds nothing, so on a
// French AZERTY keyboard the key marked Z, which sits at scancode W, gives Up. An unmatched key
// comes back as Other, never None.
Event::Key TranslateKey(const SDL_Keysym& key) {
  using K = Event::Key;
  switch (key.scancode) {
    case SDL_SCANCODE_W:
      return K::Up;
    case SDL_SCANCODE_S:
      return K::Down;
    case SDL_SCANCODE_A:
      return K::Left;
    case SDL_SCANCODE_D:
      return K::Right;
    default:
      break;
  }
  switch (key.sym) {
    case SDLK_ESCAPE:
      return K::Escape;
    case SDLK_AC_BACK:
      return K::Back;
    case SDLK_UP:
      return K::Up;
    case SDLK_DOWN:
      return K::Down;
    case SDLK_LEFT:
      return K::Left;
    case SDLK_RIGHT:
      return K::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      return K::Confirm;
    case SDLK_TAB:
      // The mask holds both Shift bits, so either Shift key reverses Tab, whatever other modifiers
      // are down.
      return (key.mod & KMOD_SHIFT) ? K::BackTab : K::Tab;
    case SDLK_1:
    case SDLK_KP_1:
      return K::Prop1;
    case SDLK_2:
    case SDLK_KP_2:
      return K::Prop2;
    case SDLK_3:
    case SDLK_KP_3:
      return K::Prop3;
    default:
      return K::Other;
  }
}

bool Repeats(Event::Key key) {
  using K = Event::Key;
  // Tests the translated key, so a held W repeats just as the up arrow does: both arrive here as
  // Up.
  return key == K::Up || key == K::Down || key == K::Left || key == K::Right;
}

// Shares the keyboard's key values, so A acts like Return; unlisted buttons such as Start fall to
// the default.
Event::Key TranslateControllerButton(Uint8 button) {
  using K = Event::Key;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return K::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return K::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return K::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return K::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return K::Confirm;
    case SDL_CONTROLLER_BUTTON_B:
      return K::Back;
    default:
      return K::None;
  }
}

}  // namespace platform
