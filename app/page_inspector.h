// The page's read-only window into the running game (a test in a real browser reads state by it).
#pragma once

namespace engine {
class Driver;
class World;
}  // namespace engine

namespace app {
// Answers the page's questions with `driver`, which must outlive the game's frames; only commands
// that read are taken, so the page can look but not play (play goes through real input). One more
// than the driver has: `clock`, the world's game time, frame count and time scale (0 while paused).
void ExposeStateToPage(engine::Driver& driver, const engine::World& world);
}  // namespace app
