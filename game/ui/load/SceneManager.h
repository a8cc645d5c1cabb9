// The game's scene loader: the current scene's named world objects, shown or hidden on screen
// changes, and the switch to another scene behind the loading screen.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/ui/base/UIName.h"

namespace engine {
class Object;
}

namespace Assets::Scripts::UI::Base {
class UIBasic;
}

namespace Assets::Scripts::Load {

class SceneManager : public engine::Component {
 public:
  // The first scene loader created; a later one takes over only when the stored one is gone.
  static SceneManager* Instance();

  std::map<int32_t, std::vector<std::string>> sceneObjName;
  std::map<std::string, engine::Ref<engine::Object>> SceneObject;
  int32_t curSceneIndex = 0;
  // Template field: keep this loader's object across scene switches, so a switch it started can finish.
  bool dontDestroyOnLoad = false;

  void InitSceneData();
  void ReGetSceneObjWhenSenceChanged(int32_t sceneIndex);
  void ShowScene(bool show);
  void LoadSceneAsync(int32_t SceneIndex, std::optional<std::string> targetUIName, UI::Base::UIBasic* lastUI,
                      UI::Base::UIName loadingType);
  engine::Routine LoadAsync(int32_t SceneIndex);
  void Restart();

  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Awake() override;
};

}  // namespace Assets::Scripts::Load
