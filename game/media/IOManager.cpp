// Resource loading by prefix over the current world's built-in resources.
#include "game/media/IOManager.h"

#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"

// Turns a short resource name into a full one by putting a fixed prefix before it, then asks the
// current world's resources for it. Each loader fetches those resources anew through Res(), so
// nothing is remembered between calls, and each gives null when there is no current world.
engine::Resources* IOManager::Res() {
  engine::World* world = engine::World::Current();
  return world ? world->resources() : nullptr;
}

std::shared_ptr<const engine::Template> IOManager::LoadTemplate(std::string_view abName, std::string_view objName) {
  (void)objName;
  engine::Resources* res = Res();
  if (!res) return nullptr;
  return res->LoadTemplate(std::string(kTemplatePrefix) + std::string(abName));
}

std::shared_ptr<const engine::Atlas> IOManager::LoadAtlas(std::string_view saPath) {
  engine::Resources* res = Res();
  if (!res) return nullptr;
  return res->LoadAtlas(std::string(kAtlasPrefix) + std::string(saPath));
}

std::shared_ptr<const engine::SoundClip> IOManager::LoadAudioClip(std::string_view objName) {
  engine::Resources* res = Res();
  if (!res) return nullptr;
  return res->LoadClip(std::string(kAudioPrefix) + std::string(objName));
}

// "Spark" is looked up as "Prefab/UIFeedback/Spark", the same name LoadTemplate would build from
// "UIFeedback/Spark".
std::shared_ptr<const engine::Template> IOManager::LoadUIFeedback(std::string_view objName) {
  engine::Resources* res = Res();
  if (!res) return nullptr;
  return res->LoadTemplate(std::string(kFeedbackPrefix) + std::string(objName));
}
