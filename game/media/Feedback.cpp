// Particle feedback: tap burst, coloured break effects with their timed removal, and the screens'
// and shared particle objects under go_psRoot.
#include "game/media/Feedback.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/canvas_group.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/media/IOManager.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/base/UIType.h"

using namespace Assets::Scripts::Event;
using Assets::Scripts::UI::Base::UIManager;
using Assets::Scripts::UI::Base::UIType;

namespace {
constexpr const char* kClickEffect = "clickfeedback";
constexpr const char* kBreakEffectPrefix = "icebreak";
constexpr const char* kCommonPrefix = "Common/";
constexpr std::string_view kBoardScreen = "Map";

// Playing an effect plays the particle systems below its root as well, as engines do by default,
// so an effect can layer several sprites (shards, a puff, a sparkle) and replay them all.
void PlayWithChildren(engine::ParticleSystem& root) {
  std::vector<engine::ParticleSystem*> systems;
  root.object().GetComponentsInChildren<engine::ParticleSystem>(systems, false);
  for (engine::ParticleSystem* ps : systems) ps->Play();
}
}  // namespace

void Feedback::Awake() {
  auto* bus = EventCenter::Instance();
  bus->AddEvent(EventName::ShowParticleSystem, EventMethod(this, &Feedback::ShowParticleSystem));
  bus->AddEvent(EventName::HideParticleSystem, EventMethod(this, &Feedback::HideParticleSystem));
  bus->AddEvent(EventName::ShowCommonParticleSystem, EventMethod(this, &Feedback::ShowCommonParticleSystem));
  bus->AddEvent(EventName::HideCommonParticleSystem, EventMethod(this, &Feedback::HideCommonParticleSystem));
  bus->AddEvent(EventName::PlayBreakFX, EventMethod(this, &Feedback::PlayBreakFX));
}

void Feedback::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  std::string path;
  if (engine::ReadString(fields, "go_psRoot", &path))
    ctx.ResolveLater(path, [this](engine::Object* o) { go_psRoot = o; });
}

// ---------------------------------------------------------------- tap effect

void Feedback::Update() {
  FadeBehindDialogs();
  const engine::PointerState& pointer = world().pointer();
  if (!pointer.downThisFrame) return;
  if (!ps_click) {
    auto t = IOManager::Instance()->LoadUIFeedback(kClickEffect);
    if (!t) return;
    engine::Object* o = engine::Instantiate(*t, nullptr, world().resources());
    if (!o) return;
    ps_click = o->GetComponent<engine::ParticleSystem>();
    if (!ps_click) return;
  }
  PlayFX(pointer.position, ps_click.get());
}

void Feedback::PlayFX(engine::Vec2 screenPos, engine::ParticleSystem* ps) {
  if (!ps) return;
  const engine::Vec2 w = world().ScreenToWorld(screenPos);
  ps->object().SetPosition({w.x, w.y, 0});
  PlayWithChildren(*ps);
}

void Feedback::FadeBehindDialogs() {
  engine::Object* root = go_psRoot.get();
  if (!root) return;
  // The uppermost open screen of the normal layer; the top layer is drawn above the world anyway.
  std::string_view top;
  bool dialogOnTop = false;
  bool veiled = false;  // the uppermost screen lays a veil over what is below
  if (auto* ui = UIManager::Instance())
    for (auto it = ui->ui.rbegin(); it != ui->ui.rend(); ++it)
      if (const UIType type = ui->GetUIType(it->second); type != UIType::Top) {
        top = it->second;
        dialogOnTop = type == UIType::Pop;
        engine::Object* screen = ui->TryGetUI(top);
        engine::Object* veil = screen ? screen->Find("img_veil") : nullptr;
        veiled = veil && veil->activeSelf();
        break;
      }
  for (auto& child : root->children()) {
    engine::Object& screen = *child;
    if (!screen.activeSelf()) continue;
    // The shared effects (a button's sparkle) belong to whichever screen is up, but not to a dialog.
    const bool shared = screen.name() + "/" == kCommonPrefix;
    FadeTowards(screen, (shared ? !dialogOnTop : screen.name() == top) ? 1.0f : 0.0f);
  }
  // The shards of a break belong to the board: a dialog opened over it (the pause, a result) must
  // not have them frozen or flying over its veil.
  for (const auto& ref : queue_go)
    if (engine::Object* o = ref.get()) FadeTowards(*o, top.empty() || top == kBoardScreen ? 1.0f : 0.0f);
  // Nor does the tap burst sparkle over a veil: a dialog's buttons show their press themselves, and
  // the dialogs of the top layer already cover the burst.
  if (engine::ParticleSystem* burst = ps_click.get()) FadeTowards(burst->object(), veiled ? 0.0f : 1.0f);
}

void Feedback::FadeTowards(engine::Object& o, float target) {
  auto* group = o.GetComponent<engine::CanvasGroup>();
  if (!group) {
    if (target == 1) return;
    group = o.AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
  }
  if (group->alpha == target) return;
  const float step = world().time().unscaledDeltaTime / kDialogFade;
  group->alpha = target > group->alpha ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
  world().MarkDirty();
  world().WakeWithin(0);
}

// ---------------------------------------------------------------- break effects

void Feedback::PlayBreakFX(engine::Object*, ArgPtr arg) {
  auto info = std::dynamic_pointer_cast<ArgBreakInfo>(arg);
  if (!info) {
    engine::Log::Error("PlayBreakFX needs an ArgBreakInfo record; no break effect is shown");
    return;
  }
  PlayFXByColor(info->color, info->pos);
}

void Feedback::PlayFXByColor(CellColor color, engine::Vec3 pos) {
  const std::string name = std::string(kBreakEffectPrefix) + std::string(ToString(color));
  if (missingEffects_.contains(name)) return;
  auto t = IOManager::Instance()->LoadUIFeedback(name);
  if (!t) return ReportMissingEffect(name, "is missing or unreadable");
  engine::Object* o = engine::Instantiate(*t, nullptr, world().resources());
  if (!o) return ReportMissingEffect(name, "is not a template");
  auto* ps = o->GetComponent<engine::ParticleSystem>();
  if (!ps) {
    o->Destroy();
    return ReportMissingEffect(name, "has no ParticleSystem at its root");
  }
  o->SetPosition({pos.x + kBreakOffset, pos.y + kBreakOffset, pos.z});
  PlayWithChildren(*ps);
  queue_go.push_back(o);
  Invoke("RemoveOldest", kBreakEffectLife, [this] { RemoveOldest(); });
}

void Feedback::ReportMissingEffect(const std::string& name, std::string_view why) {
  missingEffects_.insert(name);
  engine::Log::Error(fmt::format("break effect {}{} {}; blocks of that colour break without it",
                                 IOManager::kFeedbackPrefix, name, why));
}

void Feedback::RemoveOldest() {
  if (queue_go.empty()) return;
  engine::Ref<engine::Object> oldest = queue_go.front();
  queue_go.pop_front();
  if (engine::Object* o = oldest.get()) o->Destroy();
}

// ---------------------------------------------------------------- named particle objects

engine::Object* Feedback::GetPS(std::string_view psName) {
  if (auto it = dic_ps.find(psName); it != dic_ps.end())
    if (engine::Object* cached = it->second.get()) return cached;
  engine::Object* root = go_psRoot.get();
  engine::Object* found = root ? root->Find(psName) : nullptr;
  if (!found) return nullptr;
  dic_ps.insert_or_assign(std::string(psName), found);
  return found;
}

std::shared_ptr<ArgString> Feedback::NameOf(const ArgPtr& arg, const char* event) {
  auto name = std::dynamic_pointer_cast<ArgString>(arg);
  if (!name)
    engine::Log::Error(fmt::format("{} needs an ArgString record with the effect's name; nothing changes", event));
  return name;
}

void Feedback::ShowParticleSystem(engine::Object*, ArgPtr arg) {
  auto name = NameOf(arg, "ShowParticleSystem");
  if (!name) return;
  if (engine::Object* o = GetPS(name->str)) o->SetActive(true);
}

void Feedback::HideParticleSystem(engine::Object*, ArgPtr arg) {
  auto name = NameOf(arg, "HideParticleSystem");
  if (!name) return;
  if (engine::Object* o = GetPS(name->str)) o->SetActive(false);
}

void Feedback::ShowCommonParticleSystem(engine::Object*, ArgPtr arg) {
  auto name = NameOf(arg, "ShowCommonParticleSystem");
  if (!name) return;
  engine::Object* o = GetPS(kCommonPrefix + name->str);
  if (o && !o->activeInHierarchy()) o->SetActive(true);
}

void Feedback::HideCommonParticleSystem(engine::Object*, ArgPtr arg) {
  auto name = NameOf(arg, "HideCommonParticleSystem");
  if (!name) return;
  engine::Object* o = GetPS(kCommonPrefix + name->str);
  if (o && o->activeInHierarchy()) o->SetActive(false);
}
