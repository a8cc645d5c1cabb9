// Win: the province's point, a share notice (sharing is not offered yet) and the way back.
#include "game/ui/screens/Win.h"

#include "engine/button.h"
#include "engine/object.h"
#include "engine/text.h"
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
}
