// Lets the web page ask the running game what it shows, without being able to play it: the
// browser test reads screens, board and store through this.
#pragma once

namespace engine {
class Driver;
class World;
}  // namespace engine
namespace platform {
class Window;
}

namespace app {
// Answers with `driver`, which must outlive the game's frames. Only the driver's reading commands
// are taken, so every move in a browser test comes through real touch events. Two answers of its
// own: `clock` (game time, frame count, time scale: 0 while paused) and `render` (what the
// renderer's caches did).
void ExposeStateToPage(engine::Driver& driver, const engine::World& world, platform::Window& window);
}  // namespace app
