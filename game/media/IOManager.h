// Loads templates, atlases, clips and effect templates by short name, one fixed prefix per kind.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/resources.h"
#include "game/core/Singleton.h"

namespace engine {
struct Template;
}  // namespace engine

// Holds nothing: callers that need a resource again keep it themselves. A missing resource is
// null and logs nothing; what that means is the caller's call.
class IOManager : public Singleton<IOManager> {
 public:
  static constexpr std::string_view kTemplatePrefix = "Prefab/";
  static constexpr std::string_view kAtlasPrefix = "Texture/";
  static constexpr std::string_view kAudioPrefix = "Audio/";
  static constexpr std::string_view kFeedbackPrefix = "Prefab/UIFeedback/";

  // "Prefab/" + abName; objName is accepted for the callers' sake and not used.
  std::shared_ptr<const engine::Template> LoadTemplate(std::string_view abName, std::string_view objName);
  // "Texture/" + saPath.
  std::shared_ptr<const engine::Atlas> LoadAtlas(std::string_view saPath);
  // "Audio/" + objName.
  std::shared_ptr<const engine::SoundClip> LoadAudioClip(std::string_view objName);
  // "Prefab/UIFeedback/" + objName.
  std::shared_ptr<const engine::Template> LoadUIFeedback(std::string_view objName);

 private:
  friend class Singleton<IOManager>;
  IOManager() = default;
  // The current world's built-in resources; null outside a world.
  static engine::Resources* Res();
};
