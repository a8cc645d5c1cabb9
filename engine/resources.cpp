// Built-in resources: text files under data/, templates parsed once, atlases and clips of the
// registered art.
#include "engine/resources.h"

#include <fmt/format.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/template.h"
#include "platform/build_identity.h"
#include "platform/disk_cache.h"
#include "platform/wav_info.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Turns resource names into shared, read-only templates, atlases, sprites and clips, each loaded
// on first request and then served from a map. Art comes from two sources, the registered
// catalogue and files under the data folder: sprites ask the catalogue first, while clips prefer a
// file, then the disk cache, then synthesis. A sprite request goes through its atlas, which keeps
// its own sprite map. Failures are not remembered, so a later call tries again. The catalogue must
// be registered before the loads that need it.
ArtCatalogue& Art() {
  static ArtCatalogue art;
  return art;
}
}  // namespace

// Replaces the whole catalogue; atlases, sprites and clips already held in the maps stay as they
// were built.
void RegisterArt(ArtCatalogue catalogue) {
  Art() = std::move(catalogue);
}

// Longer clips (the music: megabytes) play streamed from the cache file; shorter ones are read whole.
constexpr uint64_t kStreamedClipBytes = 1u << 20;

// Writes to the clip only once its duration is known, so a false return leaves it untouched and
// LoadClip can go on to synthesis.
bool Resources::FromClipCache(const std::string& key, platform::ClipData& clip) {
  auto where = clipCache_->Locate(key);
  if (!where) return false;
  if (where->size <= kStreamedClipBytes) {
    auto bytes = clipCache_->Get(key);
    auto seconds = bytes ? platform::WavSeconds(*bytes) : std::nullopt;
    if (!seconds) return false;
    clip.seconds = static_cast<float>(*seconds);
    clip.wav = std::move(*bytes);
    return true;
  }
  std::ifstream in(where->path, std::ios::binary);
  // Only the first 4096 bytes, or fewer for a smaller entry, are read to find the duration. The
  // full size is passed to WavSeconds along with them because the head alone does not show how
  // long the clip is.
  std::vector<uint8_t> head(std::min<uint64_t>(where->size, 4096));
  if (!in.seekg(static_cast<std::streamoff>(where->offset)) ||
      !in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) {
    return false;
  }
  auto seconds = platform::WavSeconds(head, where->size);
  if (!seconds) return false;
  clip.seconds = static_cast<float>(*seconds);
  clip.file = where->path.string();
  clip.fileOffset = where->offset;
  clip.fileBytes = where->size;
  return true;
}

// LoadClip takes an empty key to mean no caching and then neither looks up nor stores the clip.
std::string Resources::ClipCacheKey(std::string_view name) {
  const std::string& build = platform::BuildIdentity();
  if (build.empty()) return {};
  return fmt::format("clip/1/{}/{}", build, name);
}

// The first id is 1, so 0 is not handed out; the atomic increment keeps ids distinct across
// threads.
uint64_t NextResourceId() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

namespace {

std::optional<std::string> ReadFile(const fs::path& p) {
  std::error_code ec;
  // The error_code overload reports failure without throwing. Folders are refused here too, which
  // matters when LoadText tries the bare path.
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Resource paths come from the game's own data, but they are still kept inside the data folder.
bool SafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // Checks whole segments: "a/../b" is refused at its second one, while "a..b" is a single segment
  // and passes. A trailing slash leaves start equal to the size, and that last empty segment ends
  // the loop.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string_view StripPrefix(std::string_view path, std::string_view prefix) {
  if (path.substr(0, prefix.size()) == prefix) path.remove_prefix(prefix.size());
  return path;
}

}  // namespace

Atlas::Atlas(std::string name, std::vector<std::string> names, std::string fileDir)
    : name_(std::move(name)), names_(std::move(names)), fileDir_(std::move(fileDir)) {}

std::shared_ptr<const Sprite> Atlas::GetSprite(std::string_view sprite) const {
  if (auto it = cache_.find(sprite); it != cache_.end()) return it->second;
  std::shared_ptr<Sprite> s;
  // The catalogue wins over an .svg file of the same name; the file is tried only when nothing was
  // built.
  auto built = Art().buildSprite ? Art().buildSprite(name_, sprite) : std::nullopt;
  if (built) {
    s = std::make_shared<Sprite>();
    s->svg = std::move(built->svg);
    s->width = built->width;
    s->height = built->height;
  } else if (!fileDir_.empty() && SafeRelative(sprite)) {
    if (auto text = ReadFile(fs::path(fileDir_) / (std::string(sprite) + ".svg"))) {
      s = std::make_shared<Sprite>();
      s->svg = std::move(*text);
      // Natural size from the root element's width/height when present; 100 otherwise.
      s->width = s->height = 100;
      // The leading space in the key keeps "stroke-width=" from matching " width=". From
      // width="64px" strtof starts after the quote and stops at the unit, giving 64; a missing
      // attribute gives 0, which leaves the default of 100.
      auto attr = [&](const char* key) -> float {
        auto pos = s->svg.find(key);
        if (pos == std::string::npos) return 0;
        pos = s->svg.find('"', pos);
        if (pos == std::string::npos) return 0;
        return std::strtof(s->svg.c_str() + pos + 1, nullptr);
      };
      if (float w = attr(" width="); w > 0) s->width = w;
      if (float h = attr(" height="); h > 0) s->height = h;
    }
  }
  if (!s) return nullptr;
  s->id = NextResourceId();
  s->name = name_ + "/" + std::string(sprite);
  cache_.emplace(std::string(sprite), s);
  return s;
}

Resources::Resources(std::string dataDir) : dataDir_(std::move(dataDir)) {}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
  if (!SafeRelative(path)) return std::nullopt;
  fs::path base = fs::path(dataDir_) / std::string(path);
  for (const char* ext : {".json", ".txt", ""}) {
    fs::path p = base;
    // Appends instead of replacing an extension, so a dot in the name survives: "Data/v1.2"
    // becomes "Data/v1.2.json".
    p += ext;
    if (auto t = ReadFile(p)) return t;
  }
  return std::nullopt;
}

// A missing template only sets lastError_, while malformed JSON or a root that is not an object is
// also logged. Success does not clear lastError_, so check the returned pointer first.
std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  auto text = LoadText(path);
  if (!text) {
    lastError_ = fmt::format("no template '{}'", path);
    return nullptr;
  }
  std::string error;
  std::string file = fmt::format("{}/{}.json", dataDir_, path);
  auto parsed = ParseJson(*text, file, &error);
  if (!parsed) {
    lastError_ = error;
    Log::Error(error);
    return nullptr;
  }
  if (!parsed->is_object()) {
    lastError_ = fmt::format("{}: a template must be a JSON object", file);
    Log::Error(lastError_);
    return nullptr;
  }
  auto t = std::make_shared<Template>();
  t->path = std::string(path);
  t->root = std::move(*parsed);
  templates_.emplace(std::string(path), t);
  return t;
}

std::shared_ptr<const Atlas> Resources::LoadAtlas(std::string_view path) {
  // The map is keyed by the stripped name, so both spellings of a path share one atlas.
  std::string_view name = StripPrefix(path, "Texture/");
  if (auto it = atlases_.find(name); it != atlases_.end()) return it->second;
  auto names = Art().spriteNames ? Art().spriteNames(name) : std::vector<std::string>();
  fs::path dir = fs::path(dataDir_) / "Texture" / std::string(name);
  std::error_code ec;
  // Without a folder the atlas gets an empty fileDir, which makes GetSprite skip the disk.
  bool hasDir = SafeRelative(name) && fs::is_directory(dir, ec);
  if (hasDir) {
    for (auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".svg") names.push_back(e.path().stem().string());
  }
  if (names.empty()) {
    lastError_ = fmt::format("no atlas '{}'", path);
    return nullptr;
  }
  auto a = std::make_shared<Atlas>(std::string(name), std::move(names), hasDir ? dir.string() : std::string());
  atlases_.emplace(std::string(name), a);
  return a;
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view atlasSlashSprite) {
  std::string_view path = StripPrefix(atlasSlashSprite, "Texture/");
  // Splits at the first slash after the prefix: "Texture/atlas_cell/pink" gives atlas "atlas_cell"
  // and sprite "pink", and further slashes stay in the sprite name.
  size_t slash = path.find('/');
  if (slash == std::string_view::npos) return nullptr;
  auto atlas = LoadAtlas(path.substr(0, slash));
  return atlas ? atlas->GetSprite(path.substr(slash + 1)) : nullptr;
}

std::shared_ptr<const platform::ClipData> Resources::LoadClip(std::string_view path) {
  std::string_view name = StripPrefix(path, "Audio/");
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto clip = std::make_shared<platform::ClipData>();
  clip->name = std::string(name);
  if (SafeRelative(name)) {
    if (auto file = ReadFile(fs::path(dataDir_) / "Audio" / (std::string(name) + ".wav"))) {
      clip->wav.assign(file->begin(), file->end());
    }
  }
  bool timed = false;  // seconds already known from the synthesiser or the cached file's header
  // Stays empty when a .wav file was read, so such clips bypass the cache both for lookup and for
  // storing.
  const std::string cacheKey = clip->wav.empty() && clipCache_ ? ClipCacheKey(name) : std::string();
  if (!cacheKey.empty()) timed = FromClipCache(cacheKey, *clip);
  // A streamed cache hit has a file but no samples, so both must be empty before synthesis is
  // needed.
  if (clip->wav.empty() && clip->file.empty()) {
    auto made = Art().synthesizeClip ? Art().synthesizeClip(name) : std::nullopt;
    if (!made) {
      lastError_ = fmt::format("no clip '{}'", path);
      return nullptr;
    }
    clip->seconds = made->seconds;
    clip->wav = std::move(made->wav);
    timed = true;
    // Music then plays from the stored file, and its megabytes of samples leave memory.
    if (!cacheKey.empty() && clipCache_->Put(cacheKey, clip->wav) && clip->wav.size() > kStreamedClipBytes) {
      platform::ClipData stored;
      // Looks the stored entry up again to learn its path and offset. If that fails, the samples
      // stay in memory and the clip still plays from them.
      if (FromClipCache(cacheKey, stored) && !stored.file.empty()) {
        clip->file = std::move(stored.file);
        clip->fileOffset = stored.fileOffset;
        clip->fileBytes = stored.fileBytes;
        // Swapping with an empty vector releases the memory; clear() would keep the capacity.
        std::vector<uint8_t>().swap(clip->wav);
      }
    }
  }
  // Reached with samples only for a .wav from the data folder. A file of 176444 bytes gives 176400
  // / 176400 = 1 second; the size test keeps the unsigned subtraction from wrapping.
  if (!timed && clip->wav.size() > 44) {
    clip->seconds = static_cast<float>(clip->wav.size() - 44) / (44100.f * 4.f);
  }
  clip->id = NextResourceId();
  clips_.emplace(std::string(name), clip);
  return clip;
}

}  // namespace engine
