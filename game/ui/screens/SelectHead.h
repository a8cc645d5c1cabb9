// The avatar choice: each button is named after an avatar sprite; a tap stores it and goes back.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
}

class SelectHead : public Assets::Scripts::UI::Base::UIBase {
 public:
  // Assigned in the template ("btns_head": paths); each button's object name is a sprite of atlas_head.
  std::vector<engine::Ref<engine::Button>> btns_head;

  engine::Ref<engine::Button> btn_close;  // "btn_close", shown once an avatar is stored: keeps it

  void GetComponent() override;
  void AddEvent() override;
  // Attaches the choice to every avatar button.
  void Refresh() override;
  // The screen the choice (or the close button) goes back to, for this showing; "Launch" otherwise.
  void ReturnTo(std::string screen);
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 private:
  void Choose(const std::string& head);
  void Leave();

  std::string str_return;
};
