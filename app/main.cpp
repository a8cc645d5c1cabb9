// Frostpop's entry point: flags, the backend, the start scene and the frame loop.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

#include "app/gallery.h"
#include "app/loop.h"
#include "app/page_inspector.h"
#include "art/audio.h"
#include "engine/driver.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/register.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/window_memory.h"
#include "engine/world.h"
#include "game/register.h"
#include "platform/backend.h"
#include "platform/disk_cache.h"
#include "platform/folders.h"
#include "platform/quit_signals.h"

namespace {

constexpr int kMinSide = 64, kMaxSide = 16384;

// Exactly "WxH": two whole numbers and nothing after them.
bool ParseSize(const std::string& s, int* w, int* h) {
  const char* end = s.data() + s.size();
  auto a = std::from_chars(s.data(), end, *w);
  if (a.ec != std::errc() || a.ptr == end || *a.ptr != 'x') return false;
  auto b = std::from_chars(a.ptr + 1, end, *h);
  return b.ec == std::errc() && b.ptr == end && *w >= kMinSide && *h >= kMinSide && *w <= kMaxSide && *h <= kMaxSide;
}

bool ParseSeed(const std::string& s, uint64_t* out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, *out);
  return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

// One line on standard error, and the status of a start refused for its command line.
int Refuse(const std::string& message) {
  std::cerr << "frostpop: " << message << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::InstallQuitSignals();
  CLI::App cli{"Frostpop: tap groups of ice blocks, outlast nine rivals."};
  bool headless = false, fullscreen = false, developer = false, version = false;
  // An installed game reads its own resources; a build run from its tree reads the tree's.
  std::string resourcesDir = platform::InstalledResourcesDir();
  if (resourcesDir.empty()) resourcesDir = FROSTPOP_DATA_DIR;
  std::string script, size, dataDir, gallery, renderAudio, renderer = "auto";
  std::string seedText;
  cli.add_flag("--headless", headless, "Run without a window or sound device, driven by --script");
  cli.add_option("--script", script, "Headless command script (FILE, or - for standard input)");
  cli.add_option("--size", size, "Window or headless surface size in pixels, WxH (e.g. 720x1280)");
  cli.add_flag("--fullscreen", fullscreen, "Start in full screen");
  cli.add_option("--renderer", renderer,
                 "Drawing: software, accelerated, or auto (software when the machine has no GPU device)")
      ->check(CLI::IsMember({"auto", "software", "accelerated"}));
  cli.add_option("--seed", seedText,
                 "Fix the random sequence (boards, opponents) for reproducible runs: a whole number from 0 to "
                 "18446744073709551615");
  cli.add_option("--data-dir", dataDir, "Folder for the saved game (default: the per-user data folder)");
  cli.add_option("--resources", resourcesDir, "Folder of the built-in resources")->check(CLI::ExistingDirectory);
  cli.add_flag("--developer", developer, "Developer mode: diagnostic log and debug labels on the blocks");
  cli.add_option("--gallery", gallery, "Render every sprite of every atlas onto one contact sheet PNG and exit");
  cli.add_option("--render-audio", renderAudio, "Write every sound clip as WAV into this folder and exit");
  cli.add_flag("--version", version, "Print the version and exit");
  CLI11_PARSE(cli, argc, argv);

  if (version) {
    std::cout << "frostpop 1.1.24\n";
    return 0;
  }
  if (!renderAudio.empty()) {
    int n = art::RenderClipsToFolder(renderAudio);
    std::cout << fmt::format("wrote {} clips to {}\n", n, renderAudio);
    return n == static_cast<int>(art::ClipNames().size()) ? 0 : 1;
  }

  platform::WindowOptions options;
  options.headless = headless || !gallery.empty();
  if (!gallery.empty()) app::GallerySize(&options.width, &options.height);
  options.fullscreen = fullscreen;
  options.renderer = renderer == "software"      ? platform::RendererChoice::Software
                     : renderer == "accelerated" ? platform::RendererChoice::Accelerated
                                                 : platform::RendererChoice::Auto;
  if (gallery.empty() && !size.empty() && !ParseSize(size, &options.width, &options.height))
    return Refuse(fmt::format("--size wants WxH with each side from {} to {} pixels, e.g. 720x1280, not '{}'", kMinSide,
                              kMaxSide, size));
  uint64_t seed = 0;
  if (!seedText.empty() && !ParseSeed(seedText, &seed))
    return Refuse(fmt::format("--seed wants a whole number from 0 to {}, not '{}'",
                              std::numeric_limits<uint64_t>::max(), seedText));
  // Rasters and synthesised sound of earlier runs make a warm start fast; headless runs neither
  // read nor fill the user's cache, so tests and scripts are the same on every machine.
  if (!options.headless) options.cacheDir = platform::DiskCache::DefaultDir().string();
  if (headless && script.empty()) return Refuse("--headless needs --script FILE (or - for standard input)");
  if (!headless && !script.empty())
    return Refuse("--script is read only with --headless; a window takes its input from the player");
  // Opened before anything starts, so a script that cannot be read leaves nothing behind.
  std::ifstream scriptFile;
  if (headless && script != "-") {
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec))
      return Refuse(fmt::format("--script {} is a folder, not a script", script));
    scriptFile.open(script);
    if (!scriptFile) return Refuse(fmt::format("cannot read the script {} ({})", script, std::strerror(errno)));
  }

  engine::Log::SetEnabled(developer);
  if (!seedText.empty())
    engine::Random::Seed(seed);
  else
    engine::Random::SeedFromSystem();

  // Before the saved game is opened: a start that cannot show anything leaves nothing behind.
  if (!options.headless) {
    if (std::string why = platform::NoDisplay(); !why.empty()) {
      std::cerr << "frostpop: " << why << "\n";
      return 1;
    }
  }
  engine::SetPrefs(engine::Store::Open(dataDir.empty() ? platform::UserDataDir() : dataDir));

  // The window opens where it stood last time, unless the command line says where.
  if (!options.headless && size.empty() && !fullscreen) options.restore = engine::RememberedPlacement(engine::Prefs());

  std::string error;
  auto window = platform::OpenWindow(options, &error);
  if (!window) {
    std::cerr << "frostpop: " << error << "\n";
    return 1;
  }
  engine::RegisterEngineComponents();
  game::RegisterGameComponents();
  game::RegisterGameDriverCommands();
  game::SetCommandLineDeveloper(developer);

  engine::Resources resources(resourcesDir);
  if (!options.cacheDir.empty()) {
    // Enough for every clip of the game from a couple of builds.
    resources.SetClipCache(
        std::make_shared<platform::DiskCache>(std::filesystem::path(options.cacheDir) / "sound", 96ull << 20));
  }
  if (!gallery.empty()) return app::RenderGallery(resources, *window, gallery) ? 0 : 1;

  engine::World world;
  world.SetResources(&resources);
  world.SetAudio(&window->audio());
  world.SetScreenSize(window->renderer().Width(), window->renderer().Height());
  engine::InstallUiSystems(world);
  if (!engine::SceneLoader::LoadNow(world, resources, 0)) return 1;

  if (options.headless) {
    engine::Driver driver(world, resources, window.get());
    std::istream& in = script == "-" ? std::cin : scriptFile;
    const int status = driver.Run(in, std::cout);
    if (in.bad()) {
      std::cerr << fmt::format("frostpop: reading the script {} failed\n",
                               script == "-" ? "on standard input" : script);
      return 1;
    }
    return status;
  }
  engine::Driver inspector(world, resources, window.get());
  app::ExposeStateToPage(inspector, world, *window);  // only a web page asks; it lives as long as the loop
  platform::ListenForQuit(true);
  const int status = app::RunWindowed(world, *window);
  if (auto placement = window->placement()) engine::RememberPlacement(engine::Prefs(), *placement);
  return status;
}
