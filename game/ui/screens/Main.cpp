// Main menu: the five buttons and the menu's shared particle effect "cooool".
#include "game/ui/screens/Main.h"

#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/template.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/DiagManager.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/SelectHead.h"
#include "game/ui/screens/WidgetLookup.h"

using Assets::Scripts::Event::ArgString;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventName;
using Assets::Scripts::UI::Base::DiagManager;
using Assets::Scripts::UI::Base::UIManager;

namespace {

constexpr const char* kCommonFx = "cooool";

void DispatchFx(EventName name) {
  auto arg = std::make_shared<ArgString>();
  arg->str = kCommonFx;
  EventCenter::Instance()->DispatchEvent(name, nullptr, arg);
}

void ShowScreen(const char* name, Assets::Scripts::UI::Base::UIBasic* last) {
  if (UIManager* ui = UIManager::Instance()) ui->Show(name, last);
}

}  // namespace

void Main::GetComponent() {
  engine::Object& self = object();
  if (!btn_pvp) btn_pvp = screens::WidgetAt<engine::Button>(self, "btn_pvp");
  if (!btn_pve) btn_pve = screens::WidgetAt<engine::Button>(self, "btn_pve");
  if (!btn_settings) btn_settings = screens::WidgetAt<engine::Button>(self, "btn_settings");
  if (!btn_friends) btn_friends = screens::WidgetAt<engine::Button>(self, "btn_friends");
  if (!btn_close) btn_close = screens::WidgetAt<engine::Button>(self, "btn_close");
  if (!btn_records) btn_records = screens::WidgetAt<engine::Button>(self, "btn_records");
  if (engine::Object* head = self.Find("player/img_head")) img_head = head->GetComponent<engine::Image>();
  if (engine::Object* player = self.Find("player")) btn_head = player->GetComponent<engine::Button>();
}

void Main::AddEvent() {
  // The contest's effect keeps running into the game; settings and close switch it off.
  if (btn_pvp) btn_pvp->AddListener([this] { StartGame(GameMode::PVP); });
  // The single-player levels keep their progress in the user record; the level logic and the
  // in-game screen start them whenever the mode says PVE.
  if (btn_pve) btn_pve->AddListener([this] { StartGame(GameMode::PVE); });
  if (btn_settings)
    btn_settings->AddListener([this] {
      HideFX();
      ShowScreen("Settings", this);
    });
  // There are no friends to play with yet: say so instead of a button that does nothing.
  if (btn_friends)
    btn_friends->AddListener([] { DiagManager::Instance()->ShowConfirm("好友", "敬请期待", "返回", nullptr); });
  if (btn_close)
    btn_close->AddListener([this] {
      HideFX();
      ShowScreen("Launch", this);
    });
  if (btn_records)
    btn_records->AddListener([this] {
      HideFX();
      ShowScreen("Records", this);
    });
  // A new avatar at any time; the choice comes back here.
  if (btn_head)
    btn_head->AddListener([this] {
      HideFX();
      ShowScreen("SelectHead", this);
      UIManager* ui = UIManager::Instance();
      engine::Object* o = ui ? ui->TryGetUI("SelectHead") : nullptr;
      if (auto* choice = o ? o->GetComponent<SelectHead>() : nullptr) choice->ReturnTo("Main");
    });
}

void Main::Refresh() {
  ShowFX();
  ShowPlayerHead();
}

void Main::ShowFX() {
  DispatchFx(EventName::ShowCommonParticleSystem);
}

void Main::HideFX() {
  DispatchFx(EventName::HideCommonParticleSystem);
}

void Main::StartGame(GameMode mode) {
  GlobalData::Instance()->curGameMode = mode;
  ShowScreen("Map", this);
}

void Main::ShowPlayerHead() {
  engine::Image* img = img_head.get();
  if (!img) return;
  const std::string& head = GlobalData::Instance()->str_head;
  if (head.empty()) return;  // keeps the template's placeholder
  img->SetSpriteName("atlas_head/" + head);
}

void Main::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  UIBase::Load(fields, ctx);
  auto assign = [&](const char* key, engine::Ref<engine::Button>* field) {
    std::string path;
    if (!engine::ReadString(fields, key, &path)) return;
    ctx.ResolveLater(path, [field](engine::Object* o) {
      if (o) *field = o->GetComponent<engine::Button>();
    });
  };
  assign("btn_pvp", &btn_pvp);
  assign("btn_pve", &btn_pve);
  assign("btn_settings", &btn_settings);
  assign("btn_friends", &btn_friends);
  assign("btn_close", &btn_close);
}
