// Scenes by build index: data/Scenes/<index>.json is a list of root templates; loading is
// asynchronous (it completes at the end of a later frame) and keeps objects marked to survive.
#pragma once

#include <memory>
#include <string>

namespace engine {

class World;
class Resources;

struct AsyncOperation {
  bool isDone = false;
  bool succeeded = false;
  int sceneIndex = -1;
};

class SceneLoader {
 public:
  // Loads scene `index` now (the start scene). False with an error line when it is missing or malformed.
  static bool LoadNow(World& world, Resources& res, int index);
  // Replaces the current scene: the old scene's objects are destroyed at the end of the next frame and
  // the new one is built right after; the operation is done from then on.
  static std::shared_ptr<AsyncOperation> LoadAsync(World& world, Resources& res, int index);
  static int ActiveSceneIndex();
};

}  // namespace engine
