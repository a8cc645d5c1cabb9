// Registers the screen framework's components and the two dialog screens by type name.
#include "game/ui/register.h"

#include "engine/registry.h"
#include "game/ui/base/GameManager.h"
#include "game/ui/base/UIBase.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/load/SceneManager.h"
#include "game/ui/screens/DiagConfirm.h"
#include "game/ui/screens/DiagSelection.h"

// Ties each component class to the type name it is created by, so this must run before a component
// is requested under one of these names. Diag is left out, being only the base of the two dialogs.
void RegisterUiFrameworkComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  using namespace Assets::Scripts::UI::Base;
  r.Register<UIManager>("UIManager");
  r.Register<UIBase>("UIBase");
  r.Register<GameManager>("GameManager");
  r.Register<Assets::Scripts::Load::SceneManager>("SceneManager");
  r.Register<DiagConfirm>("DiagConfirm");
  r.Register<DiagSelection>("DiagSelection");
}
