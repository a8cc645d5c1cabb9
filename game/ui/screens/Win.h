// The win screen: the last player standing earns a point for the province.
#pragma once

#include <string>

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Object;
class Button;
class Text;
}  // namespace engine

class Win : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_yes;  // share
  engine::Ref<engine::Button> btn_no;   // back to the menu
  engine::Ref<engine::Text> txt_tip;
  engine::Ref<engine::Object> txt_record_;  // "新纪录！", shown when the game just beat a record
  engine::Ref<engine::Text> txt_result;     // "txt_result", optional: the final total and the level reached
  const std::string str_tip = "<size=100><color=purple>{0}</color></size>加上宝贵一分";

  void GetComponent() override;
  void AddEvent() override;
  void Refresh() override;
};
