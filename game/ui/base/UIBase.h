// The screen base: show and hide with the "in"/"out" animations, the register, the particle events.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/ref.h"
#include "game/core/EventArgs.h"
#include "game/ui/base/UIBasic.h"

namespace engine {
class Animator;
class Object;
}  // namespace engine

namespace Assets::Scripts::UI::Base {

// Screens derive from this and override GetComponent (widget look-ups, once), AddEvent (click and
// bus handlers, once) and Refresh (contents, on every show). Both one-time hooks run when the
// component is created, before the screen's first Show.
class UIBase : public engine::Component, public UIBasic {
 public:
  engine::Ref<engine::Animator> animator;  // found on the screen's own object at the first Show
  bool isShow = false;
  bool NotScriptCtrl = false;  // template field: show and hide without animations

  void AddEvent() override {}
  void GetComponent() override {}
  // The table's type of the screen named by this object's name up to any "(".
  UIType GetUIType() override;
  void Refresh() override {}
  void Show() final;
  void Hide() override;
  // Language hook, called with no sender and no record on every show.
  virtual void MultiLan(engine::Object* sender, Event::ArgPtr args);

  // End of the "out" animation: the screen goes inactive and the pending screen is shown, unless
  // the screen was shown again meanwhile.
  void HideEvent();

  // Animation events: the "out" clip ends with "HideEvent".
  bool SendMessage(std::string_view method) override;
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Awake() final;
};

}  // namespace Assets::Scripts::UI::Base
