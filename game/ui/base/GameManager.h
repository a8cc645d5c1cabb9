// Start-up: on its first frame sets 60 fps and no screen sleep, switches logging by the developer
// switch and opens the launch screen.
#pragma once

#include "engine/component.h"

namespace Assets::Scripts::UI::Base {

class GameManager : public engine::Component {
 public:
  bool developerMode = false;  // template field of the start scene
  // Set by the app's --developer flag before the start scene loads; OR-ed with developerMode.
  static inline bool commandLineDeveloper = false;

  bool EffectiveDeveloperMode() const { return developerMode || commandLineDeveloper; }
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Start() override;
};

}  // namespace Assets::Scripts::UI::Base
