// Frame loop of the windowed game. An idle screen sleeps in the event wait instead of spinning:
// when a few frames in a row drew the same picture and nothing polls per frame, the loop waits for
// input or the next timed wake-up (routines, delayed calls, and countdowns that ask for a wake).
// Ambient motion (looping particles such as falling snow, with no animator, effect or per-frame
// routine) never ends by itself, so it would be the whole cost of a screen left open: it is drawn
// at half the frame rate, and once nobody has touched the screen for a moment it slows to a halt.
// The flakes stay where they are, so the picture does not jump, and the next touch, click or drag
// sets them drifting again.
#include "app/loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/back_key.h"
#include "engine/keys.h"
#include "engine/layout.h"
#include "engine/media_system.h"
#include "engine/render.h"
#include "engine/world.h"
#include "platform/backend.h"
#include "platform/page.h"

namespace app {

namespace {

// Everything that times itself asks for its wake, so this only bounds how stale a picture could get
// if something changed it without saying so.
constexpr double kLongestSleep = 2.0;
constexpr int kAmbientFps = 30;
constexpr double kAmbientAfterInput = 1.0;  // seconds without input before ambient frames slow down
constexpr double kRestAfter = 0.5;          // seconds of ambient motion alone before it slows down
constexpr double kSlowDown = 0.6;           // seconds from full speed to rest
constexpr double kSpeedUp = 0.35;           // seconds from rest back to full speed

// Nothing but looping particles moved in the frame just stepped. A routine waiting for the next
// frame or a condition makes NextTimedWake 0: it may be moving something frame by frame.
bool OnlyAmbientMotion(const engine::World& world) {
  const engine::MediaSystem* media = engine::MediaSystem::Find(world);
  return media && media->onlyAmbientMoved() && world.NextTimedWake() != 0;
}

// Eases the ambient pace down after a quiet spell and back up on any sign of life.
class AmbientRest {
 public:
  // `quietFor`: seconds since the last input or motion other than the ambient one.
  float Advance(double quietFor, double dt) {
    if (quietFor < kRestAfter)
      level_ = std::min(1.0, level_ + dt / kSpeedUp);
    else
      level_ = std::max(0.0, level_ - dt / kSlowDown);
    return static_cast<float>(level_ * level_ * (3 - 2 * level_));  // smoothstep: no jolt either end
  }

 private:
  double level_ = 1;
};

}  // namespace

int RunWindowed(engine::World& world, platform::Window& window) noexcept {
  auto& renderer = window.renderer();
  platform::DrawList list, shown;
  bool haveShown = false, background = false;
  int quietFrames = 0;
  double last = window.NowSeconds(), lastInput = last, lastLively = last;
  AmbientRest rest;
  std::vector<platform::Event> events;
  // What is left of the last frame's time at the target rate. It is waited out in the event wait,
  // not in a sleep, so that a tap arriving meanwhile is drawn at once rather than a frame later.
  double spare = 0;
  // One frame per call: a desktop calls it in a loop, a browser once per display refresh (and then
  // it must neither wait for events nor sleep: the browser paces the frames).
  return platform::RunFrames([&](bool mayWait) -> double {
    if (!mayWait) spare = 0;
    int timeoutMs = static_cast<int>(spare * 1000.0);
    if (mayWait && quietFrames >= 3 && !world.HasPerFrameWork()) {
      double wake = world.NextTimedWake();
      if (world.time().timeScale <= 0) wake = -1;
      double ms = std::clamp(wake < 0 ? kLongestSleep : wake, 0.0, kLongestSleep) * 1000.0;
      timeoutMs = std::max(timeoutMs, static_cast<int>(ms));
    }
    events.clear();
    const double waitFrom = window.NowSeconds();
    window.PollEvents(events, timeoutMs);
    // The part of a millisecond the event wait cannot count, unless something came.
    const double left = spare - (window.NowSeconds() - waitFrom);
    if (events.empty() && left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    for (const auto& e : events) {
      using T = platform::Event::Type;
      switch (e.type) {
        case T::Quit:
          return -1;
        case T::PointerDown:
          world.QueuePointer({engine::PointerEvent::Type::Down, {e.x, e.y}, e.pointerId});
          break;
        case T::PointerUp:
          world.QueuePointer({engine::PointerEvent::Type::Up, {e.x, e.y}, e.pointerId});
          break;
        case T::PointerMove:
          world.QueuePointer({engine::PointerEvent::Type::Move, {e.x, e.y}, e.pointerId});
          break;
        case T::PointerHover:
          engine::KeysOf(world).Hover({e.x, e.y});
          break;
        case T::PointerLeave:
          engine::KeysOf(world).Leave();
          break;
        case T::KeyDown:
          // Each screen says what the back key means (engine/back_key.h); pressed like a tap.
          if (e.key == platform::Event::Key::Escape || e.key == platform::Event::Key::Back)
            engine::PressBack(world);
          else if (e.key != platform::Event::Key::Other)
            engine::KeysOf(world).Press(e.key);
          break;
        case T::FocusLost:
          world.SetPaused(engine::PauseReason::Focus, true);
          break;
        case T::FocusGained:
          world.SetPaused(engine::PauseReason::Focus, false);
          break;
        case T::WillEnterBackground:
          background = true;
          break;
        case T::DidEnterForeground:
          background = false;
          haveShown = false;
          break;
        case T::RenderReset:
          renderer.DropCaches();
          haveShown = false;
          break;
        case T::Resized:
          haveShown = false;
          break;
      }
    }
    // A pointer passing over the window only changes the board's preview: it draws that frame but
    // does not wake the resting snow, as a touch, click, drag or key does.
    const bool lively = std::any_of(events.begin(), events.end(), [](const platform::Event& e) {
      return e.type != platform::Event::Type::PointerHover && e.type != platform::Event::Type::PointerLeave;
    });
    if (!events.empty()) quietFrames = 0;
    if (lively) lastInput = window.NowSeconds();
    double now = window.NowSeconds();
    float dt = static_cast<float>(std::min(now - last, 0.25));
    last = now;
    world.SetScreenSize(renderer.Width(), renderer.Height());
    world.time().ambientPace = rest.Advance(now - lastLively, dt);
    world.Step(dt);
    const bool ambientOnly = OnlyAmbientMotion(world);
    if (lively || (world.HasPerFrameWork() && !ambientOnly)) lastLively = now;
    window.audio().Advance(dt * world.time().timeScale);
    if (background) {  // a phone app in the background must not render
      window.StartSound();
      spare = 1.0 / std::max(1, world.time().targetFrameRate);
      return 0;
    }
    engine::BuildDrawList(world, list);  // reuses the slots of the list it is given
    if (!haveShown || !platform::SameDrawing(list, shown)) {
      renderer.Render(list);
      renderer.Present();
      std::swap(list, shown);
      haveShown = true;
      quietFrames = 0;
    } else {
      ++quietFrames;
      // The motion stopped on a frame drawn partly from rasters of another size: draw it once more,
      // which gives the pictures at rest rasters of their own size.
      if (quietFrames == 1 && renderer.Stats().standInSprites > 0) {
        renderer.Render(shown);
        renderer.Present();
      }
    }
    window.StartSound();  // once the first frame is on screen; does nothing after the first call
    // Keep to the target frame rate without burning a core: an unchanged frame has no present to
    // wait on, and a software renderer's present does not wait for the display either.
    int fps = std::max(1, world.time().targetFrameRate);
    if (ambientOnly && now - lastInput >= kAmbientAfterInput) fps = std::min(fps, kAmbientFps);
    spare = std::max(0.0, 1.0 / fps - (window.NowSeconds() - now));
    return 0;
  });
}

}  // namespace app
