// The game inside a web page: frames driven by the browser's animation callback, saved files copied
// to IndexedDB after each write, and the few calls the page's script makes into the game.
#include "platform/page.h"

#include <SDL.h>
#include <emscripten.h>

#include <utility>

namespace platform {

namespace {

std::function<double(bool)>& Frame() {
  static std::function<double(bool)> frame;
  return frame;
}

std::function<std::string(std::string_view)>& Inspector() {
  static std::function<std::string(std::string_view)> inspect;
  return inspect;
}

// A page never ends its own loop: the "quit" SDL reports as the tab closes may be followed by the
// page coming back from the browser's back-forward cache, and then the game must go on.
void OneFrame(void*) {
  Frame()(false);
}

}  // namespace

int RunFrames(const std::function<double(bool mayWait)>& frame) {
  Frame() = frame;
  // 0: at the display's rate (requestAnimationFrame); true: main() does not return, so what it
  // made on its stack lives as long as the page.
  emscripten_set_main_loop_arg(OneFrame, nullptr, 0, 1);
  return 0;
}

void SavedFilesChanged() {
  // The page's script batches these: one copy runs at a time, and a write during it asks for one more.
  EM_ASM({
    if (Module.frostpopSaveFiles) Module.frostpopSaveFiles();
  });
}

void SetPageInspector(std::function<std::string(std::string_view)> inspect) {
  Inspector() = std::move(inspect);
}

}  // namespace platform

extern "C" {

// The page's back gesture or the browser's back button: the same as a phone's back key.
EMSCRIPTEN_KEEPALIVE void frostpop_page_back() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_AC_BACK;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
}

// One frame now, outside the display's rhythm: a hidden tab gets no animation frames, and the game
// must still hear that it was hidden (it pauses itself and its music).
EMSCRIPTEN_KEEPALIVE void frostpop_page_frame() {
  if (platform::Frame()) platform::Frame()(false);
}

// One question in the headless driver's language; the answer is one line of JSON. The string stays
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* frostpop_page_inspect(const char* line) {
  static std::string answer;
  auto& inspect = platform::Inspector();
  answer = inspect ? inspect(line ? line : "") : std::string(R"({"ok":false,"error":"the game has not started"})");
  return answer.c_str();
}
}
