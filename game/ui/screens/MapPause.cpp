// In-game screen: the close button pauses the game behind a dialog instead of throwing it away.
#include <memory>

#include "engine/log.h"
#include "engine/object.h"
#include "game/core/GameMode.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/Map.h"
#include "game/ui/screens/Pause.h"

using Assets::Scripts::UI::Base::UIManager;

// Ends the game through Close() when the dialog can't be shown, so the close button still works
// without it.
void Map::ShowPause() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  ui->Show("Pause", nullptr);
  engine::Object* o = ui->TryGetUI("Pause");
  // The object must also be active in the hierarchy; one that exists but stayed hidden counts as
  // no dialog.
  Pause* pause = o && o->activeInHierarchy() ? o->GetComponent<Pause>() : nullptr;
  if (!pause) {
    engine::Log::Error("Map: no pause dialog (check Data/UIInfo and Prefab/ui/Pause); the game is left at once");
    Close();
    return;
  }
  const GlobalData& g = *GlobalData::Instance();
  // The dialog keeps the action after this call returns, so it checks the Ref before closing the
  // screen.
  engine::Ref<Map> self(this);
  pause->SetDetail(curLevel + 1, g.totalScore, curLine, g.curGameMode == GameMode::PVE ? "返回主页" : "离开比赛",
                   [self] {
                     if (Map* m = self.get()) m->Close();
                   });
}
