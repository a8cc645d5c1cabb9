// Defeat: the rank (in the single-player mode the level reached), a new game with fresh props, or
// the main menu.
#include "game/ui/screens/Defeat.h"

#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/object.h"
#include "engine/text.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/ResultText.h"
#include "game/ui/screens/WidgetLookup.h"

using Assets::Scripts::Event::ArgProps;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventName;
using Assets::Scripts::UI::Base::UIManager;

void Defeat::GetComponent() {
  btn_yes = screens::WidgetAt<engine::Button>(object(), "btn_yes");
  btn_no = screens::WidgetAt<engine::Button>(object(), "btn_no");
  txt_tip = screens::WidgetAt<engine::Text>(object(), "txt_tip");
  txt_record_ = object().Find("txt_record");
  txt_hint_ = screens::WidgetAt<engine::Text>(object(), "txt_hint");
  if (txt_hint_) hintContest_ = txt_hint_->text();
}

void Defeat::AddEvent() {
  if (btn_yes)
    btn_yes->AddListener([this] {
      EventCenter::Instance()->DispatchEvent(EventName::InitProps, nullptr, std::make_shared<ArgProps>());
      EventCenter::Instance()->DispatchEvent(EventName::Restart);
      Hide();
    });
  if (btn_no)
    btn_no->AddListener([this] {
      UIManager* ui = UIManager::Instance();
      if (!ui) return;
      ui->Hide("Map");  // only deactivated: its own hide logic does not run
      ui->Show("Main", this);
    });
}

void Defeat::Refresh() {
  const bool beaten = screens::KeepInRecords(false);
  if (engine::Object* record = txt_record_.get()) record->SetActive(beaten);
  if (screens::PlayingAlone()) {
    // Progress is saved as each level is reached, so playing again (or another day) starts here.
    const std::string level = std::to_string(static_cast<int64_t>(GlobalData::Instance()->curLevel) + 1);
    if (txt_tip) txt_tip->SetText(screens::FormatTip(str_tipAlone, level));
    if (txt_hint_) txt_hint_->SetText(screens::FormatTip(str_hintAlone, level));
    return;
  }
  if (txt_tip) txt_tip->SetText(screens::FormatTip(str_tip, std::to_string(screens::AlivePlayerCount())));
  if (txt_hint_) txt_hint_->SetText(hintContest_);
}
