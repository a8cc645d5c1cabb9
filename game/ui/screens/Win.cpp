// Win: the province's point, a share notice (sharing is not offered yet) and the way back.
#include "game/ui/screens/Win.h"

#include <fmt/format.h>

#include "engine/button.h"
#include "engine/object.h"
#include "engine/text.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/DiagManager.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/ResultText.h"
#include "game/ui/screens/WidgetLookup.h"

using Assets::Scripts::UI::Base::DiagManager;
using Assets::Scripts::UI::Base::UIManager;

namespace {
constexpr const char* kProvince = "江苏省";  // every seat of the contest carries it
}

void Win::GetComponent() {
  btn_yes = screens::WidgetAt<engine::Button>(object(), "btn_yes");
  btn_no = screens::WidgetAt<engine::Button>(object(), "btn_no");
  txt_tip = screens::WidgetAt<engine::Text>(object(), "txt_tip");
  txt_record_ = object().Find("txt_record");
  if (engine::Object* o = object().Find("txt_result")) txt_result = o->GetComponent<engine::Text>();
}

void Win::AddEvent() {
  if (btn_yes) btn_yes->AddListener([] { DiagManager::Instance()->ShowConfirm("分享", "敬请期待", "返回", nullptr); });
  if (btn_no)
    btn_no->AddListener([this] {
      UIManager* ui = UIManager::Instance();
      if (!ui) return;
      ui->Hide("Map");
      ui->Show("Main", this);
    });
}

void Win::Refresh() {
  const bool beaten = screens::KeepInRecords(true);
  if (engine::Object* record = txt_record_.get()) record->SetActive(beaten);
  if (txt_tip) txt_tip->SetText(screens::FormatTip(str_tip, kProvince));
  // The level of the settlement that left nobody else in, counted from 1 as the board shows it.
  const GlobalData& g = *GlobalData::Instance();
  if (txt_result) txt_result->SetText(fmt::format("最终总分 {}　闯到第{}关", g.totalScore, g.curLevel + 1));
}
