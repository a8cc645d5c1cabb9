// Screen manager: loading screens once, the show sequence, the register of open screens, layer scale.
#include "game/ui/base/UIManager.h"

#include <array>
#include <cmath>

#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GameSettings.h"
#include "game/media/IOManager.h"
#include "game/ui/base/UIBase.h"
#include "game/ui/load/SceneManager.h"

namespace Assets::Scripts::UI::Base {

using Event::EventCenter;
using Event::EventMethod;
using Event::EventName;

namespace {

// Finds or loads screens and runs the show sequence. Show takes a cached object from uiObjList or
// has LoadUI create it, switches it off and parks it in the single pending slot, currentUI with
// currentScript. ShowCurrent then displays it and empties the slot, either at once or when the
// ShowCurrentUI event arrives after the previous screen was told to hide. Awake has to run before
// the first Show, because it fills the screen table and finds both layers. The register of open
// screens, ui with chair, is separate state that Show and Hide leave alone.
engine::Ref<UIManager> g_instance;

// Screens whose display hides the current scene's world objects. None does.
constexpr std::array<std::string_view, 0> kHideScencUINames = {};

constexpr int kReferenceWidth = 1440;
constexpr int kReferenceHeight = 2560;

}  // namespace

UIManager* UIManager::Instance() {
  if (UIManager* m = g_instance.get()) return m;
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  engine::Object* canvases = world->Find("Canvases");
  if (!canvases) return nullptr;
  g_instance = canvases->GetComponent<UIManager>();
  return g_instance.get();
}

void UIManager::SetInstance(UIManager* manager) {
  g_instance = manager;
}

void UIManager::Awake() {
  std::string_view tablePath = GameSettings::str_uiInfo;
  // Missing resources and a missing text both end in the else branch; the table then gets no
  // entries here and LoadUI refuses names it lacks.
  if (auto text = world().resources() ? world().resources()->LoadText(tablePath) : std::nullopt) {
    std::vector<std::string> problems;
    uiInfoList = ParseUIInfoTable(*text, &problems);
    for (const auto& p : problems) engine::Log::Error(std::string(tablePath) + ": " + p);
  } else {
    engine::Log::Error("screen table not found: " + std::string(tablePath));
  }
  EventCenter::Instance()->AddEvent(EventName::ShowCurrentUI, EventMethod(this, &UIManager::ShowCurrent));
  EventCenter::Instance()->AddEvent(EventName::Waiting, EventMethod(this, &UIManager::ShowWaiting));
  InitHideSceneUIName();
  if (engine::Object* n = object().Find("CanvasNormal")) canvas_normal = n->GetComponent<engine::Canvas>();
  if (engine::Object* t = object().Find("CanvasTop")) canvas_top = t->GetComponent<engine::Canvas>();
  if (!canvas_normal || !canvas_top)
    engine::Log::Error("Canvases needs the children CanvasNormal and CanvasTop, each with a Canvas");
}

float UIManager::NormalScaleFor(int w, int h, float current) {
  if (w == kReferenceWidth && h == kReferenceHeight) return current;
  // Keeps zero and negative sizes away from log2, which has no finite result for them.
  if (w <= 0 || h <= 0) return current;
  // The weight of 1 in the Lerp picks logH alone, so width has no effect: 1080 x 1920 gives
  // log2(0.75), about -0.415, and 2 to that power is 0.75 again.
  float logW = std::log2(static_cast<float>(w) / kReferenceWidth);
  float logH = std::log2(static_cast<float>(h) / kReferenceHeight);
  return std::pow(2.0f, engine::Lerp(logW, logH, 1.0f));
}

void UIManager::ApplyNormalScale() {
  int w = world().screenWidth(), h = world().screenHeight();
  // The size is recorded even when there is no normal canvas, so Update does not come back here
  // each frame, only after the next size change.
  scaledW_ = w;
  scaledH_ = h;
  if (engine::Canvas* c = canvas_normal.get()) c->scaleFactor = NormalScaleFor(w, h, c->scaleFactor);
}

void UIManager::Start() {
  ApplyNormalScale();
}

// A resized desktop window gets the same rule as a phone screen at start.
void UIManager::Update() {
  if (world().screenWidth() != scaledW_ || world().screenHeight() != scaledH_) ApplyNormalScale();
}

void UIManager::GameStart() {
  Show("Launch", nullptr);
}

// Creates the screen under the layer its table type asks for and caches it. A failure logs,
// returns null and leaves uiObjList as it was, so a later Show tries again.
engine::Object* UIManager::LoadUI(std::string_view name) {
  auto it = uiInfoList.find(name);
  if (it == uiInfoList.end() || it->second.path.empty()) {
    engine::Log::Error("path not found:" + std::string(name));
    return nullptr;
  }
  const UIInfo& info = it->second;
  auto tpl = IOManager::Instance()->LoadTemplate(info.path, name);
  if (!tpl) {
    engine::Log::Error("resources not found:" + info.path);
    return nullptr;
  }
  engine::Object* obj = engine::Instantiate(*tpl, GetCanvas(info.uiType), world().resources());
  if (!obj) {
    engine::Log::Error("resources not found:" + info.path);
    return nullptr;
  }
  // Assignment rather than insertion: the name may still hold a reference to a destroyed object,
  // which must be replaced.
  uiObjList[std::string(name)] = obj;
  return obj;
}

void UIManager::Show(std::string_view name, UIBasic* last) {
  engine::Object* obj = TryGetUI(name);
  if (!obj) obj = LoadUI(name);
  if (!obj) return;
  // Keeps the screen out of sight while it is pending and makes the SetActive(true) in ShowCurrent
  // a real change, even for a screen that was already visible.
  obj->SetActive(false);
  // ShowCurrent reads this name back from the object to decide about the world objects.
  obj->SetName(std::string(name));
  // There is one slot, so another Show before ShowCurrent has run replaces this screen as the
  // pending one.
  currentUI = obj;
  currentScript = obj->GetComponent<UIBase>();
  // The new screen's type decides, never the previous one's.
  UIType type = currentScript ? currentScript->GetUIType() : GetUIType(name);
  // Pop and Top open at once even when `last` is given. A Normal screen with a `last` stays
  // inactive until ShowCurrentUI reaches ShowCurrent.
  if (!last || type != UIType::Normal)
    ShowCurrent(nullptr, nullptr);
  else
    last->Hide();
}

// Both a direct call and an event handler, so the arguments are ignored. With an empty pending
// slot it does nothing.
void UIManager::ShowCurrent(engine::Object*, Event::ArgPtr) {
  engine::Object* obj = currentUI.get();
  if (!obj) return;
  // Held separately because the screen's own Show() can open another screen and overwrite
  // currentUI and currentScript.
  engine::Ref<engine::Object> shown = obj;
  engine::Ref<UIBase> script = currentScript;
  obj->SetActive(true);
  obj->SetAsLastSibling();
  if (UIBase* s = script.get()) s->Show();
  // Show() may also have destroyed the object, so its name is read only if it still exists.
  if (engine::Object* still = shown.get()) {
    if (Load::SceneManager* scenes = Load::SceneManager::Instance()) scenes->ShowScene(ShowWorldObject(still->name()));
  }
  // A screen opened from inside Show() has become the pending one (or was shown already); only the
  // screen shown here leaves the pending slot.
  if (currentUI == shown) {
    currentUI.reset();
    currentScript.reset();
  }
}

void UIManager::ShowWaiting(engine::Object*, Event::ArgPtr) {
  Show("Waiting", nullptr);
}

void UIManager::Hide(std::string_view name) {
  if (engine::Object* obj = TryGetUI(name)) obj->SetActive(false);
}

// Null covers both a screen never loaded and one whose object has since been destroyed; Show loads
// it in either case.
engine::Object* UIManager::TryGetUI(std::string_view name) const {
  auto it = uiObjList.find(name);
  return it == uiObjList.end() ? nullptr : it->second.get();
}

UIType UIManager::GetUIType(std::string_view name) const {
  auto it = uiInfoList.find(name);
  return it == uiInfoList.end() ? UIType::Normal : it->second.uiType;
}

// The pointer leads into uiInfoList, so it must not be kept beyond the life of that entry.
const UIInfo* UIManager::GetPath(std::string_view name) const {
  auto it = uiInfoList.find(name);
  return it == uiInfoList.end() ? nullptr : &it->second;
}

std::optional<std::string> UIManager::GetTop() const {
  if (chair == -1) return std::nullopt;
  auto it = ui.find(chair);
  if (it == ui.end()) return std::nullopt;
  return it->second;
}

// Removing first keeps names unique and moves a known one to the top. With 0 Main and 1 Settings,
// adding Main erases 0 and stores it at 2, which leaves gaps in the positions.
void UIManager::AddOrUpdateUI(std::string_view name) {
  RemoveUI(name);
  ++chair;
  ui[chair] = std::string(name);
}

void UIManager::RemoveUI(std::string_view name) {
  int32_t key = -1;
  for (const auto& [pos, n] : ui)
    if (n == name) key = pos;
  if (key != -1) ui.erase(key);
  // Only removing the top moves chair, and it skips gaps: with positions 0 and 2, removing 2 takes
  // chair past 1 to 0. An emptied register ends at -1.
  if (key == chair) {
    while (!ui.contains(chair) && chair >= 0) --chair;
  }
}

// Pop shares the normal layer with Normal; only Top goes to the other canvas.
engine::Object* UIManager::GetCanvas(UIType uiType) const {
  engine::Canvas* c = uiType == UIType::Top ? canvas_top.get() : canvas_normal.get();
  return c ? &c->object() : nullptr;
}

int UIManager::GetChildCount() const {
  return static_cast<int>(object().children().size());
}

void UIManager::Clear() {
  for (engine::Canvas* c : {canvas_normal.get(), canvas_top.get()}) {
    if (!c) continue;
    for (const auto& child : c->object().children()) child->Destroy();
  }
  // Dropping the references makes the next Show load afresh; uiInfoList stays, so the names remain
  // loadable.
  uiObjList.clear();
}

void UIManager::DontDestroyOnLoad() {
  object().SetDontDestroyOnLoad();
  if (!EventSystem) EventSystem = world().Find("EventSystem");
  if (engine::Object* es = EventSystem.get()) es->SetDontDestroyOnLoad();
}

bool UIManager::ShowWorldObject(std::string_view name) const {
  for (const auto& n : hideScencUIName)
    if (n == name) return false;
  return true;
}

void UIManager::InitHideSceneUIName() {
  for (std::string_view n : kHideScencUINames) hideScencUIName.emplace_back(n);
}

}  // namespace Assets::Scripts::UI::Base
