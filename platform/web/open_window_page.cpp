// OpenWindow in a web page: the page's canvas at the device's pixel ratio, WebGL drawing, the
// bundled font, and sound that opens on the first touch (browsers let a page sound only after one).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "platform/backend.h"
#include "platform/deferred_audio.h"
#include "platform/sdl/font_finder.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";

// The SDL window of the page, and the page's part: the sound waits for the player's first touch,
// and the page hears when the first picture is up (it then takes its loading card away).
class PageWindow final : public Window {
 public:
  explicit PageWindow(std::unique_ptr<SdlWindow> window) : window_(std::move(window)) { Current() = this; }
  ~PageWindow() override {
    if (Current() == this) Current() = nullptr;
  }

  // The page's window; the page's script reaches it from its event handlers.
  static PageWindow*& Current() {
    static PageWindow* current = nullptr;
    return current;
  }

  // Called inside a player's gesture, the only place a browser lets a page's sound begin.
  void Touched() {
    touched_ = true;
    if (shown_) window_->StartSound();
  }

  Renderer& renderer() override { return window_->renderer(); }
  AudioDevice& audio() override { return window_->audio(); }
  double NowSeconds() const override { return window_->NowSeconds(); }

  void PollEvents(std::vector<Event>& out, int /*timeoutMs*/) override {
    window_->PollEvents(out, 0);  // the browser paces the frames; waiting would freeze the page
  }

  void StartSound() override {
    if (!shown_) {
      shown_ = true;
      EM_ASM({
        if (Module.frostpopFirstFrame) Module.frostpopFirstFrame();
      });
    }
    if (touched_) window_->StartSound();
  }

 private:
  std::unique_ptr<SdlWindow> window_;
  bool shown_ = false, touched_ = false;
};

}  // namespace

// A page always has its canvas.
std::string NoDisplay() {
  return {};
}

std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  SDL_SetHintWithPriority(SDL_HINT_APP_NAME, options.title.c_str(), SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "linear", SDL_HINT_DEFAULT);
  // Keys come from the whole page (SDL's default there), not only from a focused canvas.
  constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (SDL_InitSubSystem(kSubsystems) != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  struct Release {
    bool armed = true;
    ~Release() {
      if (armed) SDL_QuitSubSystem(kSubsystems);
    }
  } release;

  std::string fontError;
  auto fonts = FindChineseFonts(&fontError);
  if (!fonts) return fail(fontError);

  // The page sizes the canvas (the whole screen); SDL then gives it as many pixels per CSS pixel
  // as the device has.
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const int w = cssW >= 1 ? static_cast<int>(cssW) : 412, h = cssH >= 1 ? static_cast<int>(cssH) : 915;
  WindowPtr window(
      SDL_CreateWindow(options.title.c_str(), 0, 0, w, h, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE));
  if (!window) return fail(std::string("cannot open the canvas: ") + SDL_GetError());
  RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer) return fail(std::string("cannot make a renderer: ") + SDL_GetError());

  SdlRenderer::Options drawing;
  // No drawing into a texture first: that is for screenshots, which a page does not take, and in
  // WebGL every switch of the render target waits for the drawing so far to finish.
  drawing.offscreen = false;
  drawing.standIns = true;
  drawing.keepStillAfter = options.keepStillAfter;
  drawing.rasterThreads = 1;  // no threads in the page
  auto sdlRenderer = std::make_unique<SdlRenderer>(std::move(renderer), std::move(*fonts), drawing);
  auto audio = std::make_unique<DeferredAudio>(OpenMixerAudioOrSilence);
  release.armed = false;
  return std::make_unique<PageWindow>(
      std::make_unique<SdlWindow>(std::move(window), SurfacePtr{}, std::move(sdlRenderer), std::move(audio)));
}

}  // namespace platform

// The page's first gesture (a touch's end, a click, a key): the sound device may open now.
extern "C" EMSCRIPTEN_KEEPALIVE void frostpop_page_start_sound() {
  if (auto* window = platform::PageWindow::Current()) window->Touched();
}
