// The Window over SDL2: events and the clock.
#include "platform/sdl/sdl_window.h"

#include <cmath>

#include "platform/sdl/sdl_keys.h"

namespace platform {

// Turns SDL's events into the engine's Event list and keeps the clock, while owning the window,
// surface, renderer and audio device. Events take two paths: Filter catches app lifecycle events
// as SDL raises them and parks them under appMutex_, while the rest wait in SDL's queue until
// PollEvents runs them through Translate. PollEvents then appends the parked ones to the same
// list. Window events pass through OnWindowEvent, which folds focus, minimised and hidden states
// into one active flag. Pointer positions leave here in output pixels, whatever unit SDL gave them
// in.
SdlWindow::SdlWindow(WindowPtr window, SurfacePtr surface, std::unique_ptr<SdlRenderer> renderer,
                     std::unique_ptr<AudioDevice> audio)
    : window_(std::move(window)),
      surface_(std::move(surface)),
      renderer_(std::move(renderer)),
      audio_(std::move(audio)),
      counterStart_(SDL_GetPerformanceCounter()),
      counterPeriod_(1.0 / static_cast<double>(SDL_GetPerformanceFrequency())) {
  // SDL discards its pending events when a filter is set, so this comes before the controller
  // subsystem starts and queues its pads.
  SDL_SetEventFilter(&SdlWindow::Filter, this);
  // A second, non-owning pointer into audio_; null when the device is of another kind, and then
  // StartSound does nothing.
  deferred_ = dynamic_cast<DeferredAudio*>(audio_.get());
  // Pads already plugged in are announced as added once the subsystem is up; a desktop window only.
  if (window_) controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlWindow::StartSound() {
  if (deferred_) deferred_->Open();
}

// Teardown goes from user to used: pads close before their subsystem quits, the renderer goes
// before the surface or window it draws to, and SDL's video comes last.
SdlWindow::~SdlWindow() {
  SDL_EventFilter filter = nullptr;
  void* data = nullptr;
  // The filter is global to SDL, so it is removed only while it still points at this object.
  if (SDL_GetEventFilter(&filter, &data) && data == this) SDL_SetEventFilter(nullptr, nullptr);
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  audio_.reset();
  renderer_.reset();
  surface_.reset();
  window_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

double SdlWindow::NowSeconds() const {
  // Subtracting as integers first keeps full precision however large the counter is. At 10,000,000
  // ticks a second, 25,000,000 ticks give 2.5.
  return static_cast<double>(SDL_GetPerformanceCounter() - counterStart_) * counterPeriod_;
}

// Runs while SDL is adding the event, possibly on another thread, so lifecycle changes take effect
// without waiting for the next PollEvents. Returning 0 keeps the event out of SDL's queue, 1 lets
// it in.
int SdlWindow::Filter(void* self, SDL_Event* event) {
  auto* w = static_cast<SdlWindow*>(self);
  Event out;
  switch (event->type) {
    case SDL_APP_TERMINATING:
      out.type = Event::Type::Quit;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      // From here on the OS may kill the GL context: not one more frame.
      w->renderer_->SetSuspended(true);
      out.type = Event::Type::WillEnterBackground;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      w->renderer_->SetSuspended(false);
      out.type = Event::Type::DidEnterForeground;
      break;
    case SDL_APP_LOWMEMORY: {
      // Only a flag is set here; PollEvents drops the caches on its own thread, and several
      // warnings between two polls count as one.
      std::lock_guard lock(w->appMutex_);
      w->lowMemory_ = true;
      return 0;
    }
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
      return 0;
    default:
      return 1;  // everything else waits in SDL's queue for PollEvents
  }
  std::lock_guard lock(w->appMutex_);
  w->appEvents_.push_back(out);
  return 0;
}

void SdlWindow::PollEvents(std::vector<Event>& out, int timeoutMs) {
  bool haveAppEvents = false;
  {
    std::lock_guard lock(appMutex_);
    haveAppEvents = !appEvents_.empty();
  }
  SDL_Event e;
  // Parked app events never enter SDL's queue and could not end this wait, so it is skipped when
  // some are already there.
  if (timeoutMs > 0 && !haveAppEvents && SDL_WaitEventTimeout(&e, timeoutMs)) Translate(e, out);
  while (SDL_PollEvent(&e)) Translate(e, out);

  // Swapping empties the shared state in one short lock, so DropCaches runs without holding up
  // Filter. App events land after SDL's, not in strict order of arrival.
  std::vector<Event> app;
  bool lowMemory = false;
  {
    std::lock_guard lock(appMutex_);
    app.swap(appEvents_);
    std::swap(lowMemory, lowMemory_);
  }
  if (lowMemory) renderer_->DropCaches();
  out.insert(out.end(), app.begin(), app.end());
}

// Output pixels per window unit, since SDL gives mouse positions in window units. A window 800
// wide with 1600 pixels of output gives 2, so a click at 100 becomes 200.
float SdlWindow::PointScale() const {
  if (!window_) return 1;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return w > 0 ? static_cast<float>(renderer_->Width()) / static_cast<float>(w) : 1;
}

int SdlWindow::FingerSlot(SDL_FingerID finger, bool release) {
  auto it = fingers_.find(finger);
  int slot = 0;
  if (it != fingers_.end()) {
    slot = it->second;
  } else {
    // The lowest free id, so a lone finger is always pointer 1.
    slot = 1;
    // The map is not ordered by slot, so each candidate is checked against every finger. With 1
    // and 2 taken it settles on 3; once finger 1 lifts, the next finger gets 1 and the other keeps
    // 2.
    for (bool taken = true; taken;) {
      taken = false;
      for (const auto& [id, s] : fingers_) {
        if (s == slot) taken = true;
      }
      if (taken) ++slot;
    }
    fingers_.emplace(finger, slot);
  }
  // Erased only after the slot is read, so the release event still carries the id of its press.
  if (release) fingers_.erase(finger);
  return slot;
}

void SdlWindow::SetActive(bool active, std::vector<Event>& out) {
  if (active == active_) return;
  active_ = active;
  Event ev;
  ev.type = active ? Event::Type::FocusGained : Event::Type::FocusLost;
  out.push_back(ev);
}

// The given size lasts only while the window is fullscreen, maximised or minimised, or absent;
// otherwise RememberWindowed replaces it with the real one.
void SdlWindow::SetWindowedSize(int w, int h) {
  windowed_.width = w, windowed_.height = h;
  RememberWindowed();
}

void SdlWindow::RememberWindowed() {
  if (!window_) return;
  const Uint32 flags = SDL_GetWindowFlags(window_.get());
  // Keeps the last ordinary bounds, so a fullscreen or maximised size never overwrites them. The
  // fullscreen bit is also part of the desktop fullscreen flag.
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
  SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_.get(), &windowed_.width, &windowed_.height);
}

std::optional<WindowPlacement> SdlWindow::placement() const {
  if (!window_) return std::nullopt;
  WindowPlacement p = windowed_;
  p.fullscreen = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
  return p;
}

void SdlWindow::OnWindowEvent(const SDL_WindowEvent& e, std::vector<Event>& out) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      RememberWindowed();
      // A display change is reported only if the pixel size changed with it, a size change every
      // time.
      if (const bool changed = renderer_->RefreshSize(); changed || e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (changed) renderer_->ShowStretched();
        Event ev;
        ev.type = Event::Type::Resized;
        ev.x = static_cast<float>(renderer_->Width());
        ev.y = static_cast<float>(renderer_->Height());
        out.push_back(ev);
      }
      break;
    case SDL_WINDOWEVENT_LEAVE: {
      Event ev;
      ev.type = Event::Type::PointerLeave;
      out.push_back(ev);
      return;
    }
    case SDL_WINDOWEVENT_MOVED:
      RememberWindowed();
      return;
    case SDL_WINDOWEVENT_EXPOSED:
      renderer_->Repaint();  // an idle game draws no new frame, so show the last one again
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimized_ = false;
      break;
    case SDL_WINDOWEVENT_HIDDEN:  // also a browser tab that went to the background
      hidden_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      hidden_ = false;
      break;
    default:
      return;
  }
  // Minimising, hiding and losing focus usually come together; the game hears about it once.
  SetActive(focused_ && !minimized_ && !hidden_, out);
}

// A case that breaks pushes ev at the end; one that returns has swallowed the event or handled it
// already.
void SdlWindow::Translate(const SDL_Event& e, std::vector<Event>& out) {
  Event ev;
  switch (e.type) {
    case SDL_QUIT:
      ev.type = Event::Type::Quit;
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window, out);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports every touch as a mouse click; the finger event already counted it.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      const float s = PointScale();
      ev.type = e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::PointerDown : Event::Type::PointerUp;
      if (ev.type == Event::Type::PointerDown) renderer_->EndStart();
      ev.x = static_cast<float>(e.button.x) * s;
      ev.y = static_cast<float>(e.button.y) * s;
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      const float s = PointScale();
      ev.type = (e.motion.state & SDL_BUTTON_LMASK) ? Event::Type::PointerMove : Event::Type::PointerHover;
      ev.x = static_cast<float>(e.motion.x) * s;
      ev.y = static_cast<float>(e.motion.y) * s;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      ev.type = e.type == SDL_FINGERDOWN ? Event::Type::PointerDown
                : e.type == SDL_FINGERUP ? Event::Type::PointerUp
                                         : Event::Type::PointerMove;
      // SDL gives touches as fractions of the window, so PointScale is not used: 0.5 on an output
      // 1080 wide is 540.
      ev.x = e.tfinger.x * static_cast<float>(renderer_->Width());
      ev.y = e.tfinger.y * static_cast<float>(renderer_->Height());
      ev.pointerId = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERUP);
      if (ev.type == Event::Type::PointerDown) renderer_->EndStart();
      break;
    case SDL_KEYDOWN:
      // A held Escape must not close one dialog after another, nor a held Enter break group after group.
      if (e.key.repeat && !Repeats(TranslateKey(e.key.keysym))) return;
      if (e.key.keysym.sym == SDLK_F11 && window_) {
        const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
      }
      ev.type = Event::Type::KeyDown;
      ev.key = TranslateKey(e.key.keysym);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index here; a pad announced twice (at start and plugged) opens once.
      if (pads_.count(SDL_JoystickGetDeviceInstanceID(e.cdevice.which))) return;
      // Stored by instance id because the removal event carries that id, not the device index. A
      // pad that fails to open is not stored.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      return;
    // Pad buttons reach the game as key presses; those without a key are dropped.
    case SDL_CONTROLLERBUTTONDOWN:
      ev.type = Event::Type::KeyDown;
      ev.key = TranslateControllerButton(e.cbutton.button);
      if (ev.key == Event::Key::None) return;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // True means the textures themselves are gone, false that only render targets lost their
      // pixels. The renderer handles it before the game hears of it.
      renderer_->OnReset(e.type == SDL_RENDER_DEVICE_RESET);
      ev.type = Event::Type::RenderReset;
      break;
    default:
      return;
  }
  out.push_back(ev);
}

}  // namespace platform
