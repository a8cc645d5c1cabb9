// Sprite looks for a button: a pushed-in sprite while it is held and a greyed one while it cannot be
// used, on top of the button's own tint and scale; an icon on the button dims with it.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/resources.h"

namespace engine {
class Button;
class Graphic;
class Image;
}  // namespace engine

// Template fields: "pressed" and "disabled" sprite names ("atlas_ui/btn_prop_pressed"); the normal
// sprite is the image's own. "icon": path, relative to the button, of a graphic that dims while disabled;
// with "disabledIcon" (a sprite name) that icon image shows this sprite instead while disabled.
class ButtonSprites : public engine::Component {
 public:
  enum class Look { Normal, Pressed, Disabled };

  Look shown() const { return shown_; }
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Apply(bool force);

  engine::Ref<engine::Button> button_;
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::Graphic> icon_;
  engine::Ref<engine::Image> iconImage_;
  std::string iconPath_;
  std::shared_ptr<const engine::Sprite> normal_, pressed_, disabled_;
  std::shared_ptr<const engine::Sprite> normalIcon_, disabledIcon_;
  Look shown_ = Look::Normal;
};
