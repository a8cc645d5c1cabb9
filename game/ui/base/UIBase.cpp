// Screen base: the show and hide sequences shared by every screen.
#include "game/ui/base/UIBase.h"

#include <memory>

#include "engine/animator.h"
#include "engine/canvas_group.h"
#include "engine/object.h"
#include "engine/template.h"
#include "game/core/EventCenter.h"
#include "game/ui/base/UIManager.h"

namespace Assets::Scripts::UI::Base {

using Event::ArgString;
using Event::EventCenter;
using Event::EventName;

namespace {
std::shared_ptr<ArgString> NameRecord(const engine::Object& o) {
  auto arg = std::make_shared<ArgString>();
  arg->str = o.name();
  return arg;
}
}  // namespace

void UIBase::Awake() {
  GetComponent();
  AddEvent();
}

UIType UIBase::GetUIType() {
  const std::string& name = object().name();
  std::string_view screen = std::string_view(name).substr(0, name.find('('));
  UIManager* manager = UIManager::Instance();
  return manager ? manager->GetUIType(screen) : UIType::Normal;
}

void UIBase::MultiLan(engine::Object*, Event::ArgPtr) {}

void UIBase::Show() {
  if (UIManager* manager = UIManager::Instance()) manager->AddOrUpdateUI(object().name());
  if (!animator) animator = object().GetComponent<engine::Animator>();
  isShow = true;
  if (auto* group = object().GetComponent<engine::CanvasGroup>()) group->interactable = true;
  if (!NotScriptCtrl && animator) animator->Play("in");
  MultiLan(nullptr, nullptr);
  Refresh();
  EventCenter::Instance()->DispatchEvent(EventName::ShowParticleSystem, nullptr, NameRecord(object()));
}

void UIBase::Hide() {
  if (UIManager* manager = UIManager::Instance()) manager->RemoveUI(object().name());
  isShow = false;
  // A closing screen still covers what lies beneath, but its buttons no longer react: a second tap on
  // "revive" while the dialog shrinks must not revive twice.
  auto* group = object().GetComponent<engine::CanvasGroup>();
  if (!group) group = object().AddComponent<engine::CanvasGroup>();
  group->interactable = false;
  // An inactive screen plays no animation, and a screen without an "out" clip has nothing to wait
  // for: either way its "out" would never end, so hand over at once.
  if (NotScriptCtrl || !animator || !object().activeInHierarchy() || !animator->HasState("out"))
    HideEvent();
  else
    animator->Play("out");
  EventCenter::Instance()->DispatchEvent(EventName::HideParticleSystem, nullptr, NameRecord(object()));
}

void UIBase::HideEvent() {
  if (isShow) return;  // shown again while "out" was playing
  object().SetActive(false);
  EventCenter::Instance()->DispatchEvent(EventName::ShowCurrentUI);
}

bool UIBase::SendMessage(std::string_view method) {
  if (method == "HideEvent") {
    HideEvent();
    return true;
  }
  return false;
}

void UIBase::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  engine::ReadBool(fields, "NotScriptCtrl", &NotScriptCtrl);
  std::string path;
  if (engine::ReadString(fields, "animator", &path))
    ctx.ResolveLater(path, [this](engine::Object* o) {
      if (o) animator = o->GetComponent<engine::Animator>();
    });
}

}  // namespace Assets::Scripts::UI::Base
