// The revive offer after a failed level: play the level again once per game, or give up.
#pragma once

#include <string>

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Revive : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_yes;
  engine::Ref<engine::Button> btn_no;
  engine::Ref<engine::Text> txt_tip;
  const std::string str_tip = "目前还剩下<size=110><color=red>{0}</color></size>位对手";
  engine::Ref<engine::Text> txt_yes;  // the revive button's caption
  // The single-player mode has no opponents to count: how far the total fell short instead.
  const std::string str_tipAlone = "还差<size=110><color=red>{0}</color></size>分就过关了";
  const std::string str_tipAloneNoLine = "差一点就过关了";  // without the in-game screen's line to compare
  const std::string str_hintAlone = "复活后重新挑战本关，本关得分清零";

  void GetComponent() override;
  void AddEvent() override;
  // The revive count on the button and the opponents still in.
  void Refresh() override;

 private:
  void DoRevive();
  engine::Ref<engine::Text> txt_hint_;  // the line under the tip; its template text speaks of the contest
  std::string hintContest_;
};
