// Loading coordinator between the scene loader and the screen manager.
#include "game/ui/base/LoadingManager.h"

#include "game/ui/base/UIBase.h"
#include "game/ui/base/UIManager.h"

namespace Assets::Scripts::UI::Base {

// Carries a scene switch across the loading screen: LoadingStart remembers the target and shows
// the loading screen, GetLoading takes that screen's script, and LoadingEnd shows the target with
// the script as the previous screen. Without a target or a script, LoadingEnd does nothing.
void LoadingManager::GetLoading(UIBase* loading) {
  LoadingScript = loading;
}

void LoadingManager::LoadingStart(UIName loadingType, std::optional<std::string> target, UIBasic* lastUI) {
  targetUIName = std::move(target);
  if (UIManager* manager = UIManager::Instance()) manager->Show(ToString(loadingType), lastUI);
}

void LoadingManager::LoadingEnd() {
  if (!targetUIName || !LoadingScript) return;
  if (UIManager* manager = UIManager::Instance()) manager->Show(*targetUIName, LoadingScript.get());
}

}  // namespace Assets::Scripts::UI::Base
