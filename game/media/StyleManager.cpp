// Colour themes: tints, decorations and music per theme, applied at start from the store.
#include "game/media/StyleManager.h"

#include <fmt/format.h>

#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GameSettings.h"
#include "game/media/AudioManager.h"

using namespace Assets::Scripts::Event;

namespace {
// Switches the background tint, the decorations and the music together when a theme is chosen.
// Load records the object references, Awake subscribes to the Style event and applies the stored
// theme, and later events reach the same ModifyStyle through StyleChanged. ModifyStyle writes the
// value back to the preferences, where the next Awake reads it.
constexpr const char* kNightMusic = "yuenangu";
constexpr const char* kDayMusic = "game";

void Show(engine::Object* o, bool on) {
  if (o && o->activeInHierarchy() != on) o->SetActive(on);
}
}  // namespace

void StyleManager::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  std::string path;
  // Resolution is deferred, so img_bg is filled in later; with no object it becomes null, and
  // ModifyStyle then leaves out the tint.
  if (engine::ReadString(fields, "img_bg", &path))
    ctx.ResolveLater(path, [this](engine::Object* o) { img_bg = o ? o->GetComponent<engine::Image>() : nullptr; });
  if (engine::ReadString(fields, "go_night", &path))
    ctx.ResolveLater(path, [this](engine::Object* o) { go_night = o; });
  if (engine::ReadString(fields, "go_day", &path)) ctx.ResolveLater(path, [this](engine::Object* o) { go_day = o; });
}

void StyleManager::Awake() {
  EventCenter::Instance()->AddEvent(EventName::Style, EventMethod(this, &StyleManager::StyleChanged));
  // The three tints must be set before the ModifyStyle call below, which copies one of them into
  // the background.
  defaultColor = {1, 1, 1, 1};
  dayColor = {0.3921569f, 1, 1, 1};
  nightColor = {0.1686275f, 0.1686275f, 0.1686275f, 1};
  ModifyStyle(static_cast<Style>(engine::Prefs().GetInt(GameSettings::str_style, static_cast<int>(Style::Night))));
}

void StyleManager::StyleChanged(engine::Object*, ArgPtr arg) {
  // The cast gives null both for an absent record and for a record of another type, so one test
  // covers both.
  auto style = std::dynamic_pointer_cast<ArgStyle>(arg);
  if (!style) {
    engine::Log::Error("Style needs an ArgStyle record; the theme stays as it is");
    return;
  }
  ModifyStyle(style->style);
}

void StyleManager::ModifyStyle(Style style) {
  AudioManager* audio = AudioManager::Instance();
  engine::Image* bg = img_bg.get();
  // Each named theme sets both decorations and the music, so the result does not depend on which
  // theme was active before.
  switch (style) {
    case Style::Night:
      if (bg) bg->color = nightColor;
      if (audio) audio->Play(AudioManager::AudioType::BGM, kNightMusic);
      Show(go_day.get(), false);
      Show(go_night.get(), true);
      break;
    case Style::Day:
      if (bg) bg->color = dayColor;
      if (audio) audio->Play(AudioManager::AudioType::BGM, kDayMusic);
      Show(go_day.get(), true);
      Show(go_night.get(), false);
      break;
    case Style::Default:
      if (bg) bg->color = defaultColor;
      if (audio) audio->StopBGM();
      Show(go_day.get(), false);
      Show(go_night.get(), false);
      break;
    default:
      break;
  }
  if (bg) world().MarkDirty();
  engine::Prefs().SetInt(GameSettings::str_style, static_cast<int>(style));
}
