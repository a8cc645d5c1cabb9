// Component types of the core services: the bus, the settings and the game state are plain
// classes, so there is no component to name in a template yet; kept so game/register.cpp wires
// every folder the same way.
#include "game/core/register.h"

void RegisterCoreComponents() {}
