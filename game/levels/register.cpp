// Registers the level manager by type name so that the start scene can name it.
#include "game/levels/register.h"

#include "engine/registry.h"
#include "game/levels/LevelManager.h"

void RegisterLevelComponents() {
  engine::ComponentRegistry::Instance().Register<LevelManager>("LevelManager");
}
