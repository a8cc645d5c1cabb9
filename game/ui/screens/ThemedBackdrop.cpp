// Front-screen backdrop: background tint and day/night decorations per theme.
#include "game/ui/screens/ThemedBackdrop.h"

#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GameSettings.h"

using Assets::Scripts::Event::ArgPtr;
using Assets::Scripts::Event::ArgStyle;
using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventMethod;
using Assets::Scripts::Event::EventName;
using Assets::Scripts::Event::Style;

// Dresses the backdrop image and its two decorations in one theme at a time. Awake subscribes to
// Style events, then applies the stored number, with 0 as the fallback, so the backdrop is themed
// before the first event comes. OnStyle unpacks later events, and both routes end in Apply, the
// one place that changes colours and visibility. Apply works through the references that Load
// fills from template paths.
void ThemedBackdrop::Awake() {
  EventCenter::Instance()->AddEvent(EventName::Style, EventMethod(this, &ThemedBackdrop::OnStyle));
  Apply(static_cast<Style>(engine::Prefs().GetInt(GameSettings::str_style, 0)));
}

void ThemedBackdrop::OnStyle(engine::Object*, ArgPtr arg) {
  // A null argument and a record of another type both give null here, so either is logged and the
  // current theme stays.
  auto style = std::dynamic_pointer_cast<ArgStyle>(arg);
  if (!style) {
    engine::Log::Error("ThemedBackdrop: Style arrived without an ArgStyle record");
    return;
  }
  Apply(style->style);
}

void ThemedBackdrop::Apply(Style style) {
  // Default sets neither flag, so both decorations are hidden under it.
  bool day = false, night = false;
  engine::Color tint;
  switch (style) {
    case Style::Night:
      tint = nightColor;
      night = true;
      break;
    case Style::Day:
      tint = dayColor;
      day = true;
      break;
    case Style::Default:
      tint = defaultColor;
      break;
    default:
      return;  // an unknown theme changes nothing visible
  }
  if (engine::Image* bg = img_bg.get()) bg->color = tint;
  if (engine::Object* o = go_day.get()) o->SetActive(day);
  if (engine::Object* o = go_night.get()) o->SetActive(night);
  if (engine::World* w = engine::World::Current()) w->MarkDirty();
}

void ThemedBackdrop::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  std::string path;
  // The path is resolved later and may find no object; the reference is then null and Apply skips
  // that part.
  if (engine::ReadString(fields, "img_bg", &path))
    ctx.ResolveLater(path, [this](engine::Object* o) { img_bg = o ? o->GetComponent<engine::Image>() : nullptr; });
  if (engine::ReadString(fields, "go_day", &path)) ctx.ResolveLater(path, [this](engine::Object* o) { go_day = o; });
  if (engine::ReadString(fields, "go_night", &path))
    ctx.ResolveLater(path, [this](engine::Object* o) { go_night = o; });
  engine::ReadColor(fields, "night", &nightColor);
  engine::ReadColor(fields, "day", &dayColor);
  engine::ReadColor(fields, "default", &defaultColor);
}
