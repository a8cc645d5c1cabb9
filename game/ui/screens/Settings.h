// The settings screen: music and effect volumes with their mute buttons, and the colour theme.
#pragma once

#include <string>

#include "engine/ref.h"
#include "game/core/Style.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
class Image;
class Slider;
class Toggle;
}  // namespace engine

class Settings : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_close;
  engine::Ref<engine::Slider> slider_bgm;
  engine::Ref<engine::Button> btn_muteBgm;
  engine::Ref<engine::Slider> slider_sfx;
  engine::Ref<engine::Button> btn_muteSfx;
  engine::Ref<engine::Toggle> tg_default;
  engine::Ref<engine::Toggle> tg_day;
  engine::Ref<engine::Toggle> tg_night;

  void GetComponent() override;
  void AddEvent() override;
  // The widgets from the audio component's volumes and the stored theme.
  void Refresh() override;
  // The close button goes back to `screen`, shown over what is there, instead of to the main menu;
  // for this showing only. The pause dialog opens the settings in the middle of a game.
  void ReturnTo(std::string screen);

 private:
  // 0 night, 1 day, 2 default; any other value switches nothing on.
  void ShowSelectedStyle(int style);
  void OnStyleToggle(bool on, Assets::Scripts::Event::Style style, const char* logLine);
  // The mute glyphs follow the volumes: crossed out at 0.
  void ShowMuteIcons();
  // A muted slider back to `before`; false (nothing done) when it is not at 0.
  bool Unmute(engine::Slider* slider, float before);
  void Close();

  engine::Ref<engine::Image> img_bgmIcon;  // "btn_muteBgm/img_icon", optional
  engine::Ref<engine::Image> img_sfxIcon;  // "btn_muteSfx/img_icon", optional
  std::string str_return;                  // empty: the main menu
  // The volumes a mute button restores: the last ones above 0 this run, else the first-run volume.
  float bgmBeforeMute_ = 0.5f;
  float sfxBeforeMute_ = 0.5f;
};
