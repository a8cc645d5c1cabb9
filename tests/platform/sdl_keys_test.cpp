// SDL's keys and gamepad buttons in the game's terms: letters by their place (WASD on any layout),
// Shift+Tab, the number row and keypad, and pad buttons that mean nothing are dropped.
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

SDL_Keysym Sym(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.scancode = scan;
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(SdlKeys, KeysByPlaceAndName) {
  using K = Event::Key;
  struct Case {
    SDL_Keysym key;
    K want;
  } cases[] = {
      {Sym(SDL_SCANCODE_W, SDLK_z), K::Up},  // an AZERTY keyboard's Z sits where W is
      {Sym(SDL_SCANCODE_A, SDLK_q), K::Left},
      {Sym(SDL_SCANCODE_S, SDLK_s), K::Down},
      {Sym(SDL_SCANCODE_D, SDLK_d), K::Right},
      {Sym(SDL_SCANCODE_Z, SDLK_w), K::Other},  // the letter W elsewhere is not a direction
      {Sym(SDL_SCANCODE_UP, SDLK_UP), K::Up},
      {Sym(SDL_SCANCODE_RETURN, SDLK_RETURN), K::Confirm},
      {Sym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), K::Confirm},
      {Sym(SDL_SCANCODE_SPACE, SDLK_SPACE), K::Confirm},
      {Sym(SDL_SCANCODE_TAB, SDLK_TAB), K::Tab},
      {Sym(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), K::BackTab},
      {Sym(SDL_SCANCODE_1, SDLK_1), K::Prop1},
      {Sym(SDL_SCANCODE_KP_3, SDLK_KP_3), K::Prop3},
      {Sym(SDL_SCANCODE_4, SDLK_4), K::Other},
      {Sym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), K::Escape},
      {Sym(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), K::Back},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateKey(c.key), c.want) << SDL_GetScancodeName(c.key.scancode);
}

TEST(SdlKeys, OnlyTheDirectionsRepeatWhileHeld) {
  using K = Event::Key;
  for (K k : {K::Up, K::Down, K::Left, K::Right}) EXPECT_TRUE(Repeats(k)) << static_cast<int>(k);
  for (K k : {K::Escape, K::Back, K::Confirm, K::Tab, K::BackTab, K::Prop1, K::Prop2, K::Prop3, K::Other})
    EXPECT_FALSE(Repeats(k)) << static_cast<int>(k);
}

TEST(SdlKeys, GamepadButtons) {
  using K = Event::Key;
  EXPECT_EQ(TranslateControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP), K::Up);
  EXPECT_EQ(TranslateControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), K::Left);
  EXPECT_EQ(TranslateControllerButton(SDL_CONTROLLER_BUTTON_A), K::Confirm);
  EXPECT_EQ(TranslateControllerButton(SDL_CONTROLLER_BUTTON_B), K::Back);
  for (auto b : {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_LEFTSHOULDER})
    EXPECT_EQ(TranslateControllerButton(static_cast<Uint8>(b)), K::None) << b;
}

}  // namespace
}  // namespace platform
