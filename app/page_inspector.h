// The page's read-only window into the running game (a test in a real browser reads state by it).
#pragma once

namespace engine {
class Driver;
class World;
}  // namespace engine
namespace platform {
class Window;
}

namespace app {
// Answers the page's questions with `driver`, which must outlive the game's frames; only commands
// that read are taken, so the page can look but not play (play goes through real input). Two more
// than the driver has: `clock`, the world's game time, frame count and time scale (0 while paused),
// and `render`, what the renderer's caches did.
void ExposeStateToPage(engine::Driver& driver, const engine::World& world, platform::Window& window);
}  // namespace app
