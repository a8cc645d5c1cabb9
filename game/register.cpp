// One place that wires every game folder's component types and driver commands into the engine.
#include "game/register.h"

namespace game {

void RegisterGameComponents() {}

void RegisterGameDriverCommands() {}

void SetCommandLineDeveloper(bool) {}

}  // namespace game
