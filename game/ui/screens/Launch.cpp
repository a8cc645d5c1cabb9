// Launch screen: version label, start button, first-start avatar test.
#include "game/ui/screens/Launch.h"

#include <string>

#include "engine/button.h"
#include "engine/store.h"
#include "engine/text.h"
#include "game/core/GameSettings.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/WidgetLookup.h"

using Assets::Scripts::UI::Base::UIManager;

void Launch::GetComponent() {
  btn_goMain = screens::WidgetAt<engine::Button>(object(), "btn_goMain");
  txt_version = screens::WidgetAt<engine::Text>(object(), "txt_version");
}

void Launch::AddEvent() {
  // A template without this button leaves the screen working, only with no way on to Main from
  // here.
  if (!btn_goMain) return;
  btn_goMain->AddListener([this] {
    if (UIManager* ui = UIManager::Instance()) ui->Show("Main", this);
  });
}

void Launch::Refresh() {
  // The label is optional, and the avatar test runs whether or not it was found.
  if (txt_version) txt_version->SetText(std::string(GameSettings::str_version));
  SelectHead();
}

// Runs on every Refresh, so the stored choice is read again each time.
void Launch::SelectHead() {
  std::string head = engine::Prefs().GetString("playerHead", "");
  if (head.empty()) {
    if (UIManager* ui = UIManager::Instance()) ui->Show("SelectHead", this);
    // Leaves str_head as it was; only a stored avatar is copied into GlobalData.
    return;
  }
  GlobalData::Instance()->str_head = std::move(head);
}
