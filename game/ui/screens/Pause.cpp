// Pause dialog: holds game time while it is up and hands the pause over to the settings it opens.
#include "game/ui/screens/Pause.h"

#include <fmt/format.h>

#include <utility>

#include "engine/button.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/Settings.h"
#include "game/ui/screens/WidgetLookup.h"

using Assets::Scripts::UI::Base::UIManager;

void Pause::GetComponent() {
  engine::Object& self = object();
  btn_resume = screens::WidgetAt<engine::Button>(self, "img_box/btn_resume");
  btn_settings = screens::WidgetAt<engine::Button>(self, "img_box/btn_settings");
  btn_leave = screens::WidgetAt<engine::Button>(self, "img_box/btn_leave");
  txt_level = screens::WidgetAt<engine::Text>(self, "img_box/txt_level");
  txt_score = screens::WidgetAt<engine::Text>(self, "img_box/txt_score");
  txt_leave = screens::WidgetAt<engine::Text>(self, "img_box/btn_leave/Text");
}

void Pause::AddEvent() {
  if (btn_resume) btn_resume->AddListener([this] { Resume(); });
  if (btn_settings) btn_settings->AddListener([this] { OpenSettings(); });
  if (btn_leave) btn_leave->AddListener([this] { Leave(); });
}

void Pause::SetDetail(int level, int score, int line, std::string leaveCaption, std::function<void()> onLeave) {
  if (txt_level) txt_level->SetText(fmt::format("第{}关", level));
  if (txt_score) txt_score->SetText(fmt::format("得分 {}　目标 {}", score, line));
  if (txt_leave) txt_leave->SetText(std::move(leaveCaption));
  onLeave_ = std::move(onLeave);
}

void Pause::Refresh() {
  world().SetPaused(engine::PauseReason::Game, true);
}

void Pause::Resume() {
  Release();
  Hide();
}

void Pause::OpenSettings() {
  // The game stays paused: the settings come back here when they close.
  Hide();
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  ui->Show("Settings", nullptr);
  engine::Object* o = ui->TryGetUI("Settings");
  if (auto* settings = o ? o->GetComponent<Settings>() : nullptr) settings->ReturnTo("Pause");
}

void Pause::Leave() {
  Release();
  Hide();
  // One leave per showing: the action of an earlier game never runs again.
  if (auto leave = std::exchange(onLeave_, nullptr)) leave();
}

void Pause::Release() {
  if (engine::World* world = engine::World::Current()) world->SetPaused(engine::PauseReason::Game, false);
}
