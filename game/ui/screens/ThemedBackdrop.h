// The snowy backdrop of the front screens, dressed in the colour theme like the in-game screen.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "game/core/EventArgs.h"
#include "game/core/Style.h"

namespace engine {
class Image;
class Object;
}  // namespace engine

// Follows the theme the settings choose: the stored one when it is created, then every Style event
// while it exists, shown or hidden, whoever else stores the theme and in whatever order.
// Template fields: "img_bg", "go_day", "go_night" (paths), "night", "day", "default" (tints).
class ThemedBackdrop : public engine::Component {
 public:
  engine::Ref<engine::Image> img_bg;
  engine::Ref<engine::Object> go_day;
  engine::Ref<engine::Object> go_night;
  engine::Color nightColor = engine::Color::FromBytes(43, 43, 43);
  engine::Color dayColor = engine::Color::FromBytes(100, 255, 255);
  engine::Color defaultColor{1, 1, 1, 1};

  void Apply(Assets::Scripts::Event::Style style);
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Awake() override;

 private:
  void OnStyle(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
};
