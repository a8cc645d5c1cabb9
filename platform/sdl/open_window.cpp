// OpenWindow: the desktop window with its renderer and the mixer, or the headless surface.
#include <SDL.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string_view>
#include <utility>

#include "platform/backend.h"
#include "platform/deferred_audio.h"
#include "platform/recording_audio.h"
#include "platform/sdl/font_finder.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window_placement.h"

namespace platform {

namespace {

// The desktop-file id: the shell matches the window to the launcher and the icon by it.
constexpr const char* kAppId = "io.frostpop.Frostpop";
constexpr int kHeadlessWidth = 720;
constexpr int kHeadlessHeight = 1280;

void SetHintsBeforeInit(const WindowOptions& options) {
#if defined(__linux__) && !defined(__ANDROID__)
  // The game reads no typed text, yet Xlib's input method parses the locale's whole compose table
  // (about 15 ms of CPU) while SDL opens the display. An empty table skips that; one the user
  // chose is kept.
  if (!options.headless) setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
  // Defaults only: a user's environment variables still win.
  SDL_SetHintWithPriority(SDL_HINT_APP_NAME, options.title.c_str(), SDL_HINT_DEFAULT);
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "linear", SDL_HINT_DEFAULT);
  // A puzzle game has no reason to switch off the desktop compositor.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0", SDL_HINT_DEFAULT);
  // Headless must never touch a display, whatever the environment says.
  if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

std::vector<Area> UsableAreas() {
  std::vector<Area> areas;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

// Linux: a render node or NVIDIA's device. Without either, SDL's "accelerated" renderer is Mesa's
// software GL, which costs about 100 ms and 75 MiB to start and draws no faster than SDL's own
// software renderer. Other systems always have a GPU driver.
bool HasGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return fs::exists("/dev/nvidiactl", ec) || fs::exists("/dev/nvidia0", ec);
#else
  return true;
#endif
}

RendererPtr CreateSoftwareRenderer(SDL_Window* window) {
  // The window's pixels then go to the display as they are (X11: shared memory) instead of
  // through a GL texture, which would bring the software GL back in by another door.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  return RendererPtr(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
}

RendererPtr CreateWindowRenderer(SDL_Window* window, RendererChoice choice) {
  const bool software = choice == RendererChoice::Software || (choice == RendererChoice::Auto && !HasGpuDevice());
  if (software) return CreateSoftwareRenderer(window);
  RendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (renderer) return renderer;
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "render: no accelerated renderer (%s); drawing in software",
              SDL_GetError());
  return CreateSoftwareRenderer(window);
}

constexpr const char* kInsteadOfADisplay = "run it on a desktop, or headless with --headless --script FILE";

// SDL falls back to these when no display answers; they draw where nobody sees it.
bool DrawsUnseen(const char* driver) {
  const std::string_view d = driver ? driver : "";
  return d == "offscreen" || d == "dummy";
}

bool HasEnv(const char* name) {
  const char* v = SDL_getenv(name);
  return v && v[0] != '\0';
}

// The user named a video driver (SDL_VIDEODRIVER): whatever it is, it was asked for.
bool ChoseVideoDriver() {
  return HasEnv("SDL_VIDEODRIVER");
}

}  // namespace

std::string NoDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (!ChoseVideoDriver() && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY"))
    return std::string("there is no display (DISPLAY and WAYLAND_DISPLAY are unset); ") + kInsteadOfADisplay;
#endif
  return {};
}

std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // Asked before SDL tries each driver in turn (and the Wayland library prints its own complaint).
  if (!options.headless)
    if (std::string why = NoDisplay(); !why.empty()) return fail(why);
  SetHintsBeforeInit(options);
  // fontconfig reads its configuration while SDL connects to the display: neither needs the other.
  auto fontLookup = std::async(std::launch::async, [] {
    std::string why;
    auto fonts = FindChineseFonts(&why);
    return std::pair{std::move(fonts), std::move(why)};
  });
  constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
  const int init = SDL_InitSubSystem(kSubsystems);
  if (options.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a later windowed open picks the real driver
  if (init != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  if (!options.headless && !ChoseVideoDriver() && DrawsUnseen(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(kSubsystems);
    return fail(fmt::format("no display could be opened (SDL fell back to its invisible \"{}\" driver); {}",
                            SDL_GetCurrentVideoDriver(), kInsteadOfADisplay));
  }
  // From here on every failure gives the subsystem reference back; success hands it to SdlWindow.
  struct Release {
    bool armed = true;
    ~Release() {
      if (armed) SDL_QuitSubSystem(kSubsystems);
    }
  } release;

  auto [fonts, fontError] = fontLookup.get();
  if (!fonts) return fail(fontError);

  WindowPtr window;
  SurfacePtr surface;
  RendererPtr renderer;
  WindowRect place;
  if (options.headless) {
    const int w = options.width > 0 ? options.width : kHeadlessWidth;
    const int h = options.height > 0 ? options.height : kHeadlessHeight;
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return fail(std::string("cannot make the headless surface: ") + SDL_GetError());
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return fail(std::string("cannot make the software renderer: ") + SDL_GetError());
  } else {
    place = ChooseWindowRect(options, UsableAreas());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.reset(SDL_CreateWindow(options.title.c_str(), place.centred ? SDL_WINDOWPOS_CENTERED : place.x,
                                  place.centred ? SDL_WINDOWPOS_CENTERED : place.y, place.width, place.height, flags));
    if (!window) return fail(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window.get(), 270, 480);
    renderer = CreateWindowRenderer(window.get(), options.renderer);
    if (!renderer) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    SDL_DisableScreenSaver();
  }

  // A window draws into a canvas of its own, the software one too: the canvas outlives a resize, so
  // the last frame can be shown stretched until the first one at the new size.
  SdlRenderer::Options drawing;
  drawing.offscreen = !options.headless;
  // A screenshot must not depend on what was drawn before it, so headless pictures are always
  // rasterised at their size; and tests must not fill the user's cache.
  drawing.standIns = !options.headless || options.standInsHeadless;
  drawing.keepStillAfter = options.keepStillAfter;
  drawing.drawDamage = options.drawDamage;
  if (!options.headless && !options.cacheDir.empty())
    drawing.cacheDir = std::filesystem::path(options.cacheDir) / "rasters";
  auto sdlRenderer = std::make_unique<SdlRenderer>(std::move(renderer), std::move(*fonts), drawing);
  std::unique_ptr<AudioDevice> audio;
  if (options.headless)
    audio = std::make_unique<RecordingAudio>();
  else
    audio = std::make_unique<DeferredAudio>(OpenMixerAudioOrSilence);  // opened by StartSound, after the first frame
  release.armed = false;
  auto result =
      std::make_unique<SdlWindow>(std::move(window), std::move(surface), std::move(sdlRenderer), std::move(audio));
  if (!options.headless) result->SetWindowedSize(place.width, place.height);
  return result;
}

}  // namespace platform
