// Scene loader: world-object visibility per scene and the asynchronous scene switch.
#include "game/ui/load/SceneManager.h"

#include <memory>

#include "engine/object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/ui/base/LoadingManager.h"

namespace Assets::Scripts::Load {

using Event::ArgIntSingle;
using Event::EventCenter;
using Event::EventName;

namespace {
// Switches scenes behind the loading screen and turns the current scene's named world objects on
// or off. sceneObjName lists the names per scene index, SceneObject holds the objects found for
// them, and curSceneIndex selects the list ShowScene works on. LoadSceneAsync starts the loading
// screen and a routine that, once the load succeeds, updates the index, looks the objects up again
// and announces the new scene.
engine::Ref<SceneManager> g_instance;
}

SceneManager* SceneManager::Instance() {
  return g_instance.get();
}

void SceneManager::Load(const nlohmann::json& fields, engine::TemplateContext&) {
  engine::ReadBool(fields, "dontDestroyOnLoad", &dontDestroyOnLoad);
}

void SceneManager::Awake() {
  if (!g_instance) g_instance = this;
  if (dontDestroyOnLoad) {
    engine::Object* root = &object();
    while (root->parent()) root = root->parent();
    // The flag is set on the topmost ancestor, so the whole tree holding this loader is kept.
    root->SetDontDestroyOnLoad();
  }
  // The names must be in place before the lookup below, which returns early for a scene without a
  // list.
  InitSceneData();
  ReGetSceneObjWhenSenceChanged(0);
}

void SceneManager::InitSceneData() {
  sceneObjName[0] = {"World", "MCS", "StylizedWater2_Ocean"};
  sceneObjName[2] = {"World", "MCS", "StylizedWater2_Ocean"};
}

void SceneManager::ReGetSceneObjWhenSenceChanged(int32_t sceneIndex) {
  auto it = sceneObjName.find(sceneIndex);
  if (it == sceneObjName.end()) return;
  // The lookup finds active objects only, so references are stored here while the objects are on;
  // ShowScene needs them to switch an object back on after hiding it.
  for (const std::string& name : it->second)
    if (engine::Object* o = world().FindActive(name)) SceneObject[name] = o;
}

void SceneManager::ShowScene(bool show) {
  auto it = sceneObjName.find(curSceneIndex);
  if (it == sceneObjName.end()) return;
  for (const std::string& name : it->second) {
    auto found = SceneObject.find(name);
    // A listed name that was never found is passed over, so a scene need not contain all its
    // listed objects.
    if (found == SceneObject.end()) continue;
    engine::Object* o = found->second.get();
    if (o && o->activeInHierarchy() != show) o->SetActive(show);
  }
}

void SceneManager::LoadSceneAsync(int32_t SceneIndex, std::optional<std::string> targetUIName,
                                  UI::Base::UIBasic* lastUI, UI::Base::UIName loadingType) {
  UI::Base::LoadingManager::Instance()->LoadingStart(loadingType, std::move(targetUIName), lastUI);
  StartRoutine(LoadAsync(SceneIndex));
}

engine::Routine SceneManager::LoadAsync(int32_t SceneIndex) {
  co_await engine::WaitForSeconds(1.0f);
  engine::Resources* res = world().resources();
  if (!res) co_return;
  std::shared_ptr<engine::AsyncOperation> op = engine::SceneLoader::LoadAsync(world(), *res, SceneIndex);
  // A named awaiter: GCC 12 destroys captures of a temporary lambda inside co_await twice.
  engine::WaitUntil loaded([op] { return op->isDone; });
  co_await loaded;
  if (!op->succeeded) co_return;
  UI::Base::LoadingManager::Instance()->LoadingEnd();
  // Index and object references are updated before the event goes out, so a listener that calls
  // ShowScene acts on the new scene.
  curSceneIndex = SceneIndex;
  ReGetSceneObjWhenSenceChanged(SceneIndex);
  auto arg = std::make_shared<ArgIntSingle>();
  arg->index = SceneIndex;
  EventCenter::Instance()->DispatchEvent(EventName::SceneLoadingCompleted, nullptr, arg);
}

void SceneManager::Restart() {
  // Does nothing while scene 0 is already active.
  if (engine::SceneLoader::ActiveSceneIndex() == 0) return;
  LoadSceneAsync(0, std::nullopt, nullptr, UI::Base::UIName::Loading);
}

}  // namespace Assets::Scripts::Load
