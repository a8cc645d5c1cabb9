// Start-up component of the start scene.
#include "game/ui/base/GameManager.h"

#include "engine/log.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/core/GameSettings.h"
#include "game/ui/base/UIManager.h"

namespace Assets::Scripts::UI::Base {

// Reads the developer switch from the template and, in Start, sets the frame pacing, applies the
// switch and starts the game through the UIManager.
void GameManager::Load(const nlohmann::json& fields, engine::TemplateContext&) {
  engine::ReadBool(fields, "developerMode", &developerMode);
}

void GameManager::Start() {
  engine::Time& time = world().time();
  time.targetFrameRate = 60;
  time.sleepTimeout = -1;
  bool dev = EffectiveDeveloperMode();
  // Logging and the developer setting are fixed before GameStart, so code run by it already sees
  // their final state.
  engine::Log::SetEnabled(dev);
  GameSettings::developerMode = dev;
  if (UIManager* manager = UIManager::Instance())
    manager->GameStart();
  else
    engine::Log::Error("GameManager: no UIManager on \"Canvases\"; the launch screen cannot open");
}

}  // namespace Assets::Scripts::UI::Base
