// The board's component types by name, so that scene and template files can name them.
#include "engine/registry.h"
#include "game/board/BoardLook.h"
#include "game/board/Cell.h"
#include "game/board/MapManager.h"

void RegisterBoardComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<MapManager>("MapManager");
  r.Register<Cell>("Cell");
  r.Register<BoardLook>("BoardLook");
}
