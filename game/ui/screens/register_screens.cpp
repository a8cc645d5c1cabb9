// Registers the front screens, the settings and pause screens and the result screens by type name.
#include "game/ui/screens/register_screens.h"

#include "engine/registry.h"
#include "game/ui/screens/Defeat.h"
#include "game/ui/screens/HowToPlay.h"
#include "game/ui/screens/Launch.h"
#include "game/ui/screens/Main.h"
#include "game/ui/screens/Pause.h"
#include "game/ui/screens/Records.h"
#include "game/ui/screens/Revive.h"
#include "game/ui/screens/SelectHead.h"
#include "game/ui/screens/Settings.h"
#include "game/ui/screens/ThemedBackdrop.h"
#include "game/ui/screens/Win.h"

// Ties each name to its C++ type in the shared component registry, so that templates can ask for
// the type by that string. A name changed here must change in the templates too. ThemedBackdrop is
// a plain component among the screens; RegisterMapScreen adds the in-game types separately.
void RegisterFrontAndResultScreens() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<Launch>("Launch");
  r.Register<SelectHead>("SelectHead");
  r.Register<Main>("Main");
  r.Register<HowToPlay>("HowToPlay");
  r.Register<Settings>("Settings");
  r.Register<Records>("Records");
  r.Register<Revive>("Revive");
  r.Register<Defeat>("Defeat");
  r.Register<Win>("Win");
  r.Register<Pause>("Pause");
  r.Register<ThemedBackdrop>("ThemedBackdrop");
}
