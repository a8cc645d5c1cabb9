// Built-in resources under data/, addressed by path without extension ("Prefab/ui/btn_cell",
// "Data/Level"), plus the procedural atlases and clips of art/. A missing resource is null, never a crash.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform {
class DiskCache;
}

namespace engine {

struct Template;
using Sprite = platform::SvgImage;
using SoundClip = platform::ClipData;

// The built-in art: the program registers it before the first load, so that the engine knows no
// art of its own and a test can stand in a catalogue of its choosing. Unset parts give nothing.
struct ArtCatalogue {
  struct SpriteSource {
    std::string svg;
    float width = 0, height = 0;
  };
  struct ClipSource {
    std::vector<uint8_t> wav;
    float seconds = 0;
  };
  std::function<std::vector<std::string>(std::string_view atlas)> spriteNames;
  std::function<std::optional<SpriteSource>(std::string_view atlas, std::string_view sprite)> buildSprite;
  std::function<std::optional<ClipSource>(std::string_view clip)> synthesizeClip;
};
void RegisterArt(ArtCatalogue catalogue);

// A sprite atlas by name; sprites are built on first use and kept.
class Atlas {
 public:
  Atlas(std::string name, std::vector<std::string> names, std::string fileDir);
  const std::string& name() const { return name_; }
  std::shared_ptr<const Sprite> GetSprite(std::string_view sprite) const;  // null if the atlas has none
  const std::vector<std::string>& SpriteNames() const { return names_; }

 private:
  std::string name_;
  std::vector<std::string> names_;
  std::string fileDir_;  // data/Texture/<atlas>/ for sprites drawn by hand as .svg files
  mutable std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> cache_;
};

class Resources {
 public:
  explicit Resources(std::string dataDir);
  const std::string& dataDir() const { return dataDir_; }

  // Text resource: <data>/<path>.json, then .txt, then the bare path.
  std::optional<std::string> LoadText(std::string_view path) const;
  // Parsed once and kept; a malformed file gives one error line "<file>:<line>:<col>: <message>".
  std::shared_ptr<const Template> LoadTemplate(std::string_view path);
  // "Texture/atlas_cell" or just "atlas_cell".
  std::shared_ptr<const Atlas> LoadAtlas(std::string_view path);
  // "atlas_cell/pink" (also "Texture/atlas_cell/pink").
  std::shared_ptr<const Sprite> LoadSprite(std::string_view atlasSlashSprite);
  // "Audio/glass1": <data>/Audio/glass1.wav if present, else the synthesiser's clip.
  std::shared_ptr<const platform::ClipData> LoadClip(std::string_view path);

  // Synthesised clips are kept in `cache` between runs (the music takes tens of milliseconds or
  // more to make); null keeps none.
  void SetClipCache(std::shared_ptr<platform::DiskCache> cache) { clipCache_ = std::move(cache); }
  // The cache key of a synthesised clip: its name and the build that made it, so a changed
  // synthesiser never plays an old recording. Empty when the build cannot be identified.
  static std::string ClipCacheKey(std::string_view name);

  // Errors of the last load calls, for the driver and tests.
  const std::string& lastError() const { return lastError_; }

 private:
  std::string dataDir_;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const Atlas>, std::less<>> atlases_;
  std::map<std::string, std::shared_ptr<const platform::ClipData>, std::less<>> clips_;
  std::shared_ptr<platform::DiskCache> clipCache_;
  // Fills `clip` from the cache: bytes for a short clip, the file's place for a long one.
  bool FromClipCache(const std::string& key, platform::ClipData& clip);
  std::string lastError_;
};

// Process-unique ids for pictures and clips, so renderer and mixer caches never mix two up.
uint64_t NextResourceId();

}  // namespace engine
