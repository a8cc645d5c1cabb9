// The Window over SDL2: a desktop window or a headless surface, its renderer, audio and input events.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/backend.h"
#include "platform/deferred_audio.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_renderer.h"

namespace platform {

class SdlWindow final : public Window {
 public:
  // Takes over a video subsystem reference that the caller initialised; gives it back when destroyed.
  SdlWindow(WindowPtr window, SurfacePtr surface, std::unique_ptr<SdlRenderer> renderer,
            std::unique_ptr<AudioDevice> audio);
  ~SdlWindow() override;

  Renderer& renderer() override { return *renderer_; }
  AudioDevice& audio() override { return *audio_; }
  void PollEvents(std::vector<Event>& out, int timeoutMs) override;
  double NowSeconds() const override;
  void StartSound() override;
  std::optional<WindowPlacement> placement() const override;
  // The size the window has out of full screen, for a window opened in full screen.
  void SetWindowedSize(int w, int h);

 private:
  static int Filter(void* self, SDL_Event* event);
  void Translate(const SDL_Event& e, std::vector<Event>& out);
  void OnWindowEvent(const SDL_WindowEvent& e, std::vector<Event>& out);
  void SetActive(bool active, std::vector<Event>& out);
  int FingerSlot(SDL_FingerID finger, bool release);
  void RememberWindowed();   // the window's place and size while it is neither full screen nor maximised
  float PointScale() const;  // window points to output pixels (high DPI)

  // Declared first so it is destroyed last: the renderer and surface go before the window.
  WindowPtr window_;
  SurfacePtr surface_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<AudioDevice> audio_;
  DeferredAudio* deferred_ = nullptr;  // audio_, when its opening waits for StartSound
  WindowPlacement windowed_;

  // SDL_APP_* events arrive in the filter, on whatever thread the OS uses to tell the app.
  std::mutex appMutex_;
  std::vector<Event> appEvents_;
  bool lowMemory_ = false;

  bool focused_ = true, minimized_ = false, hidden_ = false, active_ = true;
  std::map<SDL_FingerID, int> fingers_;  // SDL's finger ids to pointer ids 1..
  bool controllers_ = false;             // the game controller subsystem is ours to quit
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  uint64_t counterStart_ = 0;
  double counterPeriod_ = 0;
};

}  // namespace platform
