// Button sprite looks: follows the button's held and usable state every frame.
#include "game/ui/screens/ButtonSprites.h"

#include "engine/button.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"

namespace {
// Picks one of three looks from the button's state and swaps sprites to match. Load reads the
// sprite names and the icon path, Awake resolves the widgets and remembers the normal sprite, then
// OnEnable and Update both go through Apply. shown_ holds the last applied look, which lets the
// per-frame call stop early when nothing changed.
const engine::Color kDimmed{0.62f, 0.66f, 0.72f, 0.75f};
const engine::Color kPlain{1, 1, 1, 1};
}  // namespace

void ButtonSprites::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  auto sprite = [&](const char* key, std::shared_ptr<const engine::Sprite>* out) {
    std::string name;
    if (!engine::ReadString(fields, key, &name) || name.empty()) return;
    if (engine::Resources* res = ctx.resources()) *out = res->LoadSprite(name);
    // A sprite that cannot be loaded stays null, and Apply falls back to the normal one.
    if (!*out) ctx.Warn("ButtonSprites: sprite '" + name + "' not found");
  };
  sprite("pressed", &pressed_);
  sprite("disabled", &disabled_);
  sprite("disabledIcon", &disabledIcon_);
  engine::ReadString(fields, "icon", &iconPath_);
}

void ButtonSprites::Awake() {
  button_ = object().GetComponent<engine::Button>();
  image_ = object().GetComponent<engine::Image>();
  if (engine::Image* img = image_.get()) normal_ = img->sprite();
  if (!iconPath_.empty()) {
    engine::Object* icon = object().Find(iconPath_);
    icon_ = icon ? icon->GetComponent<engine::Graphic>() : nullptr;
    iconImage_ = icon ? icon->GetComponent<engine::Image>() : nullptr;
    if (!icon_) engine::Log::Error("ButtonSprites: no graphic at '" + iconPath_ + "' below " + object().Path());
  }
}

void ButtonSprites::OnEnable() {
  // Forced, because the look may equal shown_ while the sprite or tint has yet to be applied.
  Apply(true);
}

void ButtonSprites::Update() {
  Apply(false);
}

void ButtonSprites::Apply(bool force) {
  engine::Button* b = button_.get();
  engine::Image* img = image_.get();
  if (!b || !img) return;
  if (!normal_) normal_ = img->sprite();  // resolved after Awake (sprite named before resources existed)
  // Disabled wins over held: a button that becomes unusable while pressed shows the disabled look.
  Look look = !b->IsInteractable() ? Look::Disabled : (b->held() ? Look::Pressed : Look::Normal);
  if (look == shown_ && !force) return;
  shown_ = look;
  const auto& want = look == Look::Disabled  ? (disabled_ ? disabled_ : normal_)
                     : look == Look::Pressed ? (pressed_ ? pressed_ : normal_)
                                             : normal_;
  if (want && img->sprite() != want) img->SetSprite(want);
  // With a disabled sprite the icon image is swapped and its tint left alone; otherwise the
  // graphic is tinted. The icon's own sprite is remembered before the first swap so it can be
  // restored.
  if (engine::Image* icon = iconImage_.get(); icon && disabledIcon_) {
    // A drawing of its own for the used look: greyed plainly rather than tinted.
    if (!normalIcon_) normalIcon_ = icon->sprite();
    const auto& iconWant = look == Look::Disabled ? disabledIcon_ : normalIcon_;
    if (iconWant && icon->sprite() != iconWant) icon->SetSprite(iconWant);
  } else if (engine::Graphic* icon = icon_.get()) {
    icon->stateTint = look == Look::Disabled ? kDimmed : kPlain;
  }
  // Reached only for a new or forced look, so an idle button does not request a redraw every
  // frame.
  world().MarkDirty();
}
