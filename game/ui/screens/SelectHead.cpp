// Avatar choice: the chosen button's name becomes the player's avatar, stored for later starts.
#include "game/ui/screens/SelectHead.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/button.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/template.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/UIManager.h"

using Assets::Scripts::UI::Base::UIManager;

void SelectHead::GetComponent() {
  if (engine::Object* close = object().Find("btn_close")) btn_close = close->GetComponent<engine::Button>();
}

void SelectHead::AddEvent() {
  if (btn_close) btn_close->AddListener([this] { Leave(); });
}

void SelectHead::ReturnTo(std::string screen) {
  str_return = std::move(screen);
}

void SelectHead::Refresh() {
  // The very first choice cannot be skipped; a player who has an avatar may keep it.
  if (engine::Button* close = btn_close.get()) close->object().SetActive(!GlobalData::Instance()->str_head.empty());
  for (const auto& ref : btns_head) {
    engine::Button* btn = ref.get();
    if (!btn) continue;
    // Replaced on every showing, so a screen shown twice still stores and leaves once per tap.
    btn->RemoveAllListeners();
    btn->AddListener([this, head = btn->object().name()] { Choose(head); });
  }
}

void SelectHead::Choose(const std::string& head) {
  GlobalData::Instance()->str_head = head;
  engine::Prefs().SetString("playerHead", head);
  Leave();
}

void SelectHead::Leave() {
  const std::string back = str_return.empty() ? "Launch" : std::exchange(str_return, {});
  if (UIManager* ui = UIManager::Instance()) ui->Show(back, this);
}

void SelectHead::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  UIBase::Load(fields, ctx);
  auto it = fields.find("btns_head");
  if (it == fields.end()) return;
  if (!it->is_array()) {
    ctx.Warn("SelectHead: \"btns_head\" must be a list of paths to the avatar buttons");
    return;
  }
  btns_head.assign(it->size(), {});
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& path = (*it)[i];
    if (!path.is_string()) {
      ctx.Warn("SelectHead: \"btns_head\" holds a non-string entry");
      continue;
    }
    ctx.ResolveLater(path.get<std::string>(), [this, i, &ctx, p = path.get<std::string>()](engine::Object* o) {
      engine::Button* btn = o ? o->GetComponent<engine::Button>() : nullptr;
      if (!btn) ctx.Warn("SelectHead: no avatar button at '" + p + "'");
      btns_head[i] = btn;
    });
  }
}
