// SIGTERM and SIGINT at any moment of the game's life: while loading, while a frame loop runs,
// and while a headless script waits for its next line.
#pragma once

namespace platform {

// Call first in main, before any thread starts: the two signals then go to one watcher thread
// instead of whichever thread they happen to hit (SDL would turn them into a quit event that
// nobody reads until a frame loop runs).
void InstallQuitSignals();

// While on, a quit signal becomes a Quit event for the frame loop, which ends as when the window
// is closed; a second signal, or one at any moment the loop is off, ends the process at once with
// status 128 + the signal. Saves are committed as they are made, so nothing is lost either way.
void ListenForQuit(bool on);

}  // namespace platform
