// OpenWindow: the desktop window with an accelerated renderer and the mixer, or the headless surface.
#include <SDL.h>


#include "platform/backend.h"
#include "platform/recording_audio.h"
#include "platform/sdl/font_finder.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

namespace {

// The desktop-file id: the shell matches the window to the launcher and the icon by it.
constexpr const char* kAppId = "io.frostpop.Frostpop";
constexpr int kHeadlessWidth = 720;
constexpr int kHeadlessHeight = 1280;

void SetHintsBeforeInit(const WindowOptions& options) {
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

// Portrait 9:16 at about 90 % of the usable desktop height, unless a size was asked for.
void WindowSize(const WindowOptions& options, int* w, int* h) {
  if (options.width > 0 && options.height > 0) {
    *w = options.width, *h = options.height;
    return;
  }
  SDL_Rect usable{0, 0, 0, 0};
  int height = 1280;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) height = usable.h * 9 / 10;
  int width = height * 9 / 16;
  if (usable.w > 0 && width > usable.w) width = usable.w, height = width * 16 / 9;
  *w = options.width > 0 ? options.width : width;
  *h = options.height > 0 ? options.height : height;
}

std::unique_ptr<AudioDevice> OpenSound() {
  std::string why;
  if (auto mixer = OpenMixerAudio(&why)) return mixer;
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: no sound (%s); the game runs silent", why.c_str());
  return std::make_unique<RecordingAudio>();
}

}  // namespace

std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  SetHintsBeforeInit(options);
  constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
  const int init = SDL_InitSubSystem(kSubsystems);
  if (options.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a later windowed open picks the real driver
  if (init != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  // From here on every failure gives the subsystem reference back; success hands it to SdlWindow.
  struct Release {
    bool armed = true;
    ~Release() {
      if (armed) SDL_QuitSubSystem(kSubsystems);
    }
  } release;

  std::string fontError;
  auto fonts = FindChineseFonts(&fontError);
  if (!fonts) return fail(fontError);

  WindowPtr window;
  SurfacePtr surface;
  RendererPtr renderer;
  if (options.headless) {
    const int w = options.width > 0 ? options.width : kHeadlessWidth;
    const int h = options.height > 0 ? options.height : kHeadlessHeight;
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return fail(std::string("cannot make the headless surface: ") + SDL_GetError());
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return fail(std::string("cannot make the software renderer: ") + SDL_GetError());
  } else {
    int w = 0, h = 0;
    WindowSize(options, &w, &h);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    if (!window) return fail(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window.get(), 270, 480);
    renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "render: no accelerated renderer (%s); drawing in software",
                  SDL_GetError());
      renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    SDL_DisableScreenSaver();
  }

  auto sdlRenderer = std::make_unique<SdlRenderer>(std::move(renderer), std::move(*fonts), !options.headless);
  std::unique_ptr<AudioDevice> audio = options.headless ? std::make_unique<RecordingAudio>() : OpenSound();
  release.armed = false;
  return std::make_unique<SdlWindow>(std::move(window), std::move(surface), std::move(sdlRenderer), std::move(audio));
}

}  // namespace platform
