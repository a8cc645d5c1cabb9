// Revive offer: the failed level's points are taken back and the same level is built again; the
// tip counts the opponents still in, or in the single-player mode the points the line was missed by.
#include "game/ui/screens/Revive.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/button.h"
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

namespace {
constexpr const char* kReviveKey = "revive";
}

void Revive::GetComponent() {
  btn_yes = screens::WidgetAt<engine::Button>(object(), "btn_yes");
  btn_no = screens::WidgetAt<engine::Button>(object(), "btn_no");
  txt_tip = screens::WidgetAt<engine::Text>(object(), "txt_tip");
  txt_yes = screens::WidgetAt<engine::Text>(object(), "btn_yes/Text");
  txt_hint_ = screens::WidgetAt<engine::Text>(object(), "txt_hint");
  // Refresh overwrites this text in the single-player mode, so the template's wording is saved
  // here, before the first Refresh, and put back for a contest.
  if (txt_hint_) hintContest_ = txt_hint_->text();
}

void Revive::AddEvent() {
  if (btn_yes) btn_yes->AddListener([this] { DoRevive(); });
  if (btn_no)
    btn_no->AddListener([this] {
      if (UIManager* ui = UIManager::Instance()) ui->Show("Defeat", this);
    });
}

void Revive::Refresh() {
  const auto& props = GlobalData::Instance()->dic_props;
  auto it = props.find(kReviveKey);
  // A missing key counts as not used, and find() avoids adding one.
  bool used = it != props.end() && it->second;
  if (txt_yes) txt_yes->SetText(used ? "复活（0/1）" : "复活（1/1）");
  if (btn_yes) btn_yes->interactable = !used;
  if (screens::PlayingAlone()) {
    if (txt_tip) {
      const std::optional<int> shortBy = screens::PointsShortOfTheLine();
      // Without an in-game screen there is no number to show, so the tip falls back to a sentence
      // without one.
      txt_tip->SetText(shortBy ? screens::FormatTip(str_tipAlone, std::to_string(*shortBy)) : str_tipAloneNoLine);
    }
    if (txt_hint_) txt_hint_->SetText(str_hintAlone);
    return;
  }
  // One is taken off for the player's own seat: four still in are three opponents.
  if (txt_tip) txt_tip->SetText(screens::FormatTip(str_tip, std::to_string(screens::AlivePlayerCount() - 1)));
  if (txt_hint_) txt_hint_->SetText(hintContest_);
}

void Revive::DoRevive() {
  GlobalData& g = *GlobalData::Instance();
  // Marked before the events go out; the next Refresh then shows 0/1 and disables the button.
  g.dic_props[kReviveKey] = true;
  // The level's points must come off before they are zeroed: a total of 500 with 120 from this
  // level goes back to 380. Both are settled before RestartLevel is dispatched, so its listeners
  // find the corrected score.
  g.totalScore -= g.curLevelScore;
  g.curLevelScore = 0;
  EventCenter::Instance()->DispatchEvent(EventName::RestartLevel);
  auto props = std::make_shared<ArgProps>();
  props->revive = true;  // the three props come back, the revive stays used
  EventCenter::Instance()->DispatchEvent(EventName::InitProps, nullptr, props);
  Hide();
}
