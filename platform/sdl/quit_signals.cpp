// The watcher thread that takes SIGTERM and SIGINT for the whole process.
#include "platform/quit_signals.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> g_listening{false};

sigset_t QuitSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

void Watch() {
  const sigset_t set = QuitSignals();
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    if (g_listening.exchange(false)) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      if (SDL_PushEvent(&quit) == 1) continue;  // the loop ends the game; a second signal ends it at once
    }
    _exit(128 + sig);
  }
}

}  // namespace

void InstallQuitSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Every thread started from here on inherits the mask, so only the watcher's sigwait sees them.
  const sigset_t set = QuitSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::thread(Watch).detach();
}

void ListenForQuit(bool on) {
  g_listening = on;
}

}  // namespace platform
