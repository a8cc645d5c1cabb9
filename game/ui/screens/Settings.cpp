// Settings: volumes go straight to the audio component, the theme goes out as a Style event.
#include "game/ui/screens/Settings.h"

#include <memory>
#include <utility>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/slider.h"
#include "engine/store.h"
#include "engine/toggle.h"
#include "game/core/EventCenter.h"
#include "game/core/GameSettings.h"
#include "game/media/AudioManager.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/WidgetLookup.h"

using Assets::Scripts::Event::ArgStyle;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventName;
using Assets::Scripts::Event::Style;
using Assets::Scripts::UI::Base::UIManager;

namespace {

// The icons are optional: a missing one gives null, which ShowMuteIcons skips.
engine::Image* OptionalImage(engine::Object& root, const char* path) {
  engine::Object* o = root.Find(path);
  return o ? o->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

void Settings::GetComponent() {
  engine::Object& self = object();
  btn_close = screens::WidgetAt<engine::Button>(self, "btn_close");
  slider_bgm = screens::WidgetAt<engine::Slider>(self, "slider_bgm");
  btn_muteBgm = screens::WidgetAt<engine::Button>(self, "btn_muteBgm");
  slider_sfx = screens::WidgetAt<engine::Slider>(self, "slider_sfx");
  btn_muteSfx = screens::WidgetAt<engine::Button>(self, "btn_muteSfx");
  tg_default = screens::WidgetAt<engine::Toggle>(self, "style/tg/default");
  tg_day = screens::WidgetAt<engine::Toggle>(self, "style/tg/day");
  tg_night = screens::WidgetAt<engine::Toggle>(self, "style/tg/night");
  img_bgmIcon = OptionalImage(self, "btn_muteBgm/img_icon");
  img_sfxIcon = OptionalImage(self, "btn_muteSfx/img_icon");
}

// The slider handlers are the one path by which a volume reaches the audio component here. The
// mute buttons move the sliders with SetValue and so take the same path.
void Settings::AddEvent() {
  if (btn_close) btn_close->AddListener([this] { Close(); });
  if (slider_bgm)
    slider_bgm->onValueChanged.AddListener([this](float value) {
      if (AudioManager* audio = AudioManager::Instance()) audio->SetBgmVolume(value);
      // Zero is not remembered, or muting would erase the volume to come back to: from 0.6, a mute
      // sets the slider to 0 while this stays 0.6, and the next press restores it.
      if (value > 0) bgmBeforeMute_ = value;
      ShowMuteIcons();
    });
  if (slider_sfx)
    slider_sfx->onValueChanged.AddListener([this](float value) {
      if (AudioManager* audio = AudioManager::Instance()) audio->SetSfxVolume(value);
      if (value > 0) sfxBeforeMute_ = value;
      ShowMuteIcons();
    });
  // Pressed again, a mute button gives back the volume it took away.
  if (btn_muteBgm)
    btn_muteBgm->AddListener([this] {
      // True means the slider stood at zero and has been raised again, so this press must not go
      // on to mute.
      if (Unmute(slider_bgm.get(), bgmBeforeMute_)) return;
      if (slider_bgm) slider_bgm->SetValue(0);
      if (AudioManager* audio = AudioManager::Instance()) {
        // Runs after the slider's handler has set the volume to 0, and also when there is no
        // slider, where each press simply mutes.
        audio->MuteBGM();
        audio->StopBGM();
      }
    });
  if (btn_muteSfx)
    btn_muteSfx->AddListener([this] {
      if (Unmute(slider_sfx.get(), sfxBeforeMute_)) return;
      if (slider_sfx) slider_sfx->SetValue(0);
      if (AudioManager* audio = AudioManager::Instance()) audio->StopSFX();
    });
  if (tg_default)
    tg_default->onValueChanged.AddListener([this](bool on) { OnStyleToggle(on, Style::Default, "click default"); });
  if (tg_day) tg_day->onValueChanged.AddListener([this](bool on) { OnStyleToggle(on, Style::Day, "click day "); });
  if (tg_night)
    tg_night->onValueChanged.AddListener([this](bool on) { OnStyleToggle(on, Style::Night, "click night "); });
}

void Settings::ReturnTo(std::string screen) {
  str_return = std::move(screen);
}

void Settings::Close() {
  // Checked before str_return is taken, so a close that can't go anywhere keeps its destination.
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  if (str_return.empty()) {
    ui->Show("Main", this);
    return;
  }
  // Taken and cleared in one step, so it holds for one closing: opened from the pause dialog, the
  // settings go back to "Pause", and the next time, unless ReturnTo is called again, to "Main".
  const std::string back = std::exchange(str_return, {});
  Hide();
  ui->Show(back, nullptr);
}

void Settings::Refresh() {
  // The sliders only mirror what the audio component already holds: writing it back through the
  // handlers would store it again and restart music the player had silenced (theme "default").
  AudioManager* audio = AudioManager::Instance();
  if (slider_bgm) slider_bgm->SetValueWithoutNotify(audio ? audio->GetBgmVolume() : 0);
  if (slider_sfx) slider_sfx->SetValueWithoutNotify(audio ? audio->GetSfxVolume() : 0);
  // The silent update above skipped the handlers, so the volumes to restore are picked up here. A
  // slider at zero leaves the earlier one in place.
  if (slider_bgm && slider_bgm->value() > 0) bgmBeforeMute_ = slider_bgm->value();
  if (slider_sfx && slider_sfx->value() > 0) sfxBeforeMute_ = slider_sfx->value();
  // Also done by hand because no handler ran.
  ShowMuteIcons();
  ShowSelectedStyle(engine::Prefs().GetInt(GameSettings::str_style, 0));
}

// A stored number that matches no theme leaves the toggles as they are.
void Settings::ShowSelectedStyle(int style) {
  engine::Toggle* on = nullptr;
  switch (style) {
    case static_cast<int>(Style::Night):
      on = tg_night.get();
      break;
    case static_cast<int>(Style::Day):
      on = tg_day.get();
      break;
    case static_cast<int>(Style::Default):
      on = tg_default.get();
      break;
    default:
      break;
  }
  // Notifies only when it was off, so an unchanged theme is not applied again.
  if (on) on->SetIsOn(true);
}

void Settings::OnStyleToggle(bool on, Style style, const char* logLine) {
  // Toggles report being switched off too; only the one switched on may send a Style event, or the
  // theme being left would be applied as well.
  if (!on) return;
  engine::Log::Info(logLine);
  auto arg = std::make_shared<ArgStyle>();
  arg->style = style;
  EventCenter::Instance()->DispatchEvent(EventName::Style, nullptr, arg);
}

// Returns false without touching anything when the slider is missing or above zero, which tells
// the mute button to silence the sound instead.
bool Settings::Unmute(engine::Slider* slider, float before) {
  if (!slider || slider->value() > 0) return false;
  slider->SetValue(before);  // through the slider's handler: stored, and the music starts again
  return true;
}

// Reads the sliders, not the audio component, so it has to be called after they have been set.
void Settings::ShowMuteIcons() {
  if (img_bgmIcon && slider_bgm)
    img_bgmIcon->SetSpriteName(slider_bgm->value() > 0 ? "atlas_ui/icon_music_on" : "atlas_ui/icon_music_off");
  if (img_sfxIcon && slider_sfx)
    img_sfxIcon->SetSpriteName(slider_sfx->value() > 0 ? "atlas_ui/icon_sound_on" : "atlas_ui/icon_sound_off");
}
