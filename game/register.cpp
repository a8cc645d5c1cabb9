// One place that wires every game folder's component types and driver commands into the engine.
#include "game/register.h"

#include "game/art_catalogue.h"
#include "game/board/register.h"
#include "game/core/register.h"
#include "game/driver_commands_core.h"
#include "game/levels/register.h"
#include "game/media/register.h"
#include "game/media/register_effects.h"
#include "game/ui/base/GameManager.h"
#include "game/ui/register.h"
#include "game/ui/screens/driver_commands_screens.h"
#include "game/ui/screens/register_map.h"
#include "game/ui/screens/register_screens.h"

namespace game {

// Wires the game into the engine: the art first, then the component types folder by folder, and in
// a separate call the driver commands. Both registration functions keep a static flag, so a
// repeated call returns without registering anything twice.
void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterArt(BuiltInArt());
  RegisterCoreComponents();
  RegisterUiFrameworkComponents();
  RegisterMediaGameComponents();
  RegisterEffectComponents();
  RegisterBoardComponents();
  RegisterLevelComponents();
  RegisterMapScreen();
  RegisterFrontAndResultScreens();
}

void RegisterGameDriverCommands() {
  static bool done = false;
  // Separate from the flag in RegisterGameComponents, so either function can run without the
  // other.
  if (done) return;
  done = true;
  RegisterCoreDriverCommands();
  RegisterBoardDriverCommands();
  RegisterScreenDriverCommands();
}

// Must be called before GameManager::Start, which reads the switch once and copies the result to
// the log and the settings.
void SetCommandLineDeveloper(bool on) {
  Assets::Scripts::UI::Base::GameManager::commandLineDeveloper = on;
}

}  // namespace game
