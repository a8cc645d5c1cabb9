// Scene files and the asynchronous switch between scenes.
#include "engine/scene.h"

#include <fmt/format.h>

#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

namespace {

// The pending switch of one world: old objects go at the end of the requesting frame, the new scene
// is built at the start of the next one, before any update runs.
class SceneSystem : public FrameSystem {
 public:
  // LoadNow sets this once the file has passed its checks; it is -1 until then, and a failed load
  // leaves it as it was.
  int active = -1;
  struct Pending {
    std::shared_ptr<AsyncOperation> op;
    // Not owned: the Resources given to LoadAsync must outlive this entry.
    Resources* res;
    bool cleared = false;
  };
  std::vector<Pending> pending;

  // Serves as the start-of-frame hook and ignores the events. An entry that LatePhase has not
  // cleared stays queued, so its scene is not built before the old objects have been told to go.
  void RouteInput(World& world, const std::vector<PointerEvent>&) override {
    for (auto it = pending.begin(); it != pending.end();) {
      if (!it->cleared) {
        ++it;
        continue;
      }
      bool ok = SceneLoader::LoadNow(world, *it->res, it->op->sceneIndex);
      // isDone is set even when the load failed, so a caller that polls it must read succeeded for
      // the outcome.
      it->op->succeeded = ok;
      it->op->isDone = true;
      it = pending.erase(it);
    }
  }
  void LatePhase(World& world) override {
    for (auto& p : pending) {
      if (p.cleared) continue;
      world.DestroySceneObjects();
      p.cleared = true;
    }
  }
};

}  // namespace

bool SceneLoader::LoadNow(World& world, Resources& res, int index) {
  // Index 3 gives "Scenes/3": LoadText gets the path without an extension, and the messages add
  // ".json" themselves.
  std::string path = fmt::format("Scenes/{}", index);
  auto text = res.LoadText(path);
  if (!text) {
    Log::Error(fmt::format("scene {} not found ({}/{}.json)", index, res.dataDir(), path));
    return false;
  }
  std::string error;
  auto j = ParseJson(*text, fmt::format("{}/{}.json", res.dataDir(), path), &error);
  if (!j) {
    Log::Error(error);
    return false;
  }
  auto roots = j->find("roots");
  if (!j->is_object() || roots == j->end() || !roots->is_array()) {
    Log::Error(fmt::format("{}/{}.json: a scene is an object with a \"roots\" list", res.dataDir(), path));
    return false;
  }
  // Set before the roots are built, so code that asks for the active index during instantiation
  // already gets the new one.
  world.System<SceneSystem>().active = index;
  for (const auto& node : *roots) InstantiateJson(node, nullptr, &res, path);
  return true;
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadAsync(World& world, Resources& res, int index) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneIndex = index;
  world.System<SceneSystem>().pending.push_back({op, &res});
  return op;
}

int SceneLoader::ActiveSceneIndex() {
  World* w = World::Current();
  if (!w) return -1;
  auto* s = w->FindSystem<SceneSystem>();
  return s ? s->active : -1;
}

}  // namespace engine
