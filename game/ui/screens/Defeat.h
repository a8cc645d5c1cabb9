// The defeat screen: the player's place in the contest, play again or back to the menu.
#pragma once

#include <string>

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Object;
class Button;
class Text;
}  // namespace engine

class Defeat : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_yes;
  engine::Ref<engine::Button> btn_no;
  engine::Ref<engine::Text> txt_tip;
  engine::Ref<engine::Object> txt_record_;  // "新纪录！", shown when the game just beat a record
  const std::string str_tip = "你的成绩第{0}名";
  // The single-player mode has no places: the level reached, and where the saved game goes on.
  const std::string str_tipAlone = "你闯到了第{0}关";
  const std::string str_hintAlone = "进度已保存，下次从第{0}关继续";

  void GetComponent() override;
  void AddEvent() override;
  // The place: one behind the opponents still in.
  void Refresh() override;

 private:
  engine::Ref<engine::Text> txt_hint_;  // the line under the tip; its template text speaks of the contest
  std::string hintContest_;
};
