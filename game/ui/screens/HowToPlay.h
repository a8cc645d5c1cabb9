// The how-to-play screen over the first board of the first game; it can be closed after 4 seconds.
#pragma once

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class HowToPlay : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_ok;
  engine::Ref<engine::Text> txt_time;  // the button's caption
  float time = 0;                      // seconds towards the next step of the countdown
  int curTime = 4;                     // seconds left; runs down once per screen object

  void GetComponent() override;
  void AddEvent() override;
  // Unusable button with the seconds left; usable at once when the countdown already ran out.
  void Refresh() override;

 protected:
  void Update() override;

 private:
  void ShowSecondsLeft();
  void SetUsable(bool usable);
};
