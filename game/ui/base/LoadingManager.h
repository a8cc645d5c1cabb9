// Shows the loading screen when a scene switch starts and the target screen when it ends.
#pragma once

#include <optional>
#include <string>

#include "engine/ref.h"
#include "game/core/Singleton.h"
#include "game/ui/base/UIName.h"

namespace Assets::Scripts::UI::Base {

class UIBase;
class UIBasic;

class LoadingManager : public Singleton<LoadingManager> {
 public:
  std::optional<std::string> targetUIName;
  engine::Ref<UIBase> LoadingScript;

  void GetLoading(UIBase* loading);
  void LoadingStart(UIName loadingType, std::optional<std::string> targetUIName, UIBasic* lastUI);
  // Shows the target in place of the registered loading screen; the target is kept.
  void LoadingEnd();

 private:
  friend class Singleton<LoadingManager>;
  LoadingManager() = default;
};

}  // namespace Assets::Scripts::UI::Base
