// One place that wires every game folder's component types and driver commands into the engine.
#include "game/register.h"

#include "game/core/register.h"
#include "game/driver_commands_core.h"
#include "game/media/register.h"
#include "game/ui/base/GameManager.h"
#include "game/ui/register.h"

namespace game {

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterCoreComponents();
  RegisterUiFrameworkComponents();
  RegisterMediaGameComponents();
}

void RegisterGameDriverCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterCoreDriverCommands();
}

void SetCommandLineDeveloper(bool on) { Assets::Scripts::UI::Base::GameManager::commandLineDeveloper = on; }

}  // namespace game
