// Colour themes: the background's tint, the day and night decorations and the music of the night,
// day and default themes; the chosen theme is kept under "style".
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

class StyleManager : public engine::Component {
 public:
  engine::Ref<engine::Image> img_bg;
  engine::Ref<engine::Object> go_night;
  engine::Ref<engine::Object> go_day;
  engine::Color defaultColor;
  engine::Color dayColor;
  engine::Color nightColor;

  // Bus handler of Style; needs an ArgStyle.
  void StyleChanged(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  // Applies the theme and stores it; a value outside the three themes is stored and shows nothing new.
  void ModifyStyle(Assets::Scripts::Event::Style style);

  // Template fields "img_bg", "go_night", "go_day": paths inside the template.
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  // Registers, sets the tints and applies the stored theme (night when none is stored), which
  // plays or stops music: the audio component must exist before this one.
  void Awake() override;
};
