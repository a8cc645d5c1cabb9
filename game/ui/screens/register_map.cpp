// The in-game screen's component types by name, so that its templates can name them.
#include "game/ui/screens/register_map.h"

#include "engine/registry.h"
#include "game/ui/screens/ButtonSprites.h"
#include "game/ui/screens/Map.h"

void RegisterMapScreen() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<Map>("Map");
  r.Register<ButtonSprites>("ButtonSprites");
}
