// The windowed frame loop: events in, one world step, and a redraw only when the picture changed.
#pragma once

namespace engine {
class World;
}
namespace platform {
class Window;
}

namespace app {
// noexcept for the browser, where the frames run after main() has been left by a JavaScript
// exception (platform::RunFrames): a call that could throw would be made through a wrapper that
// frees the stack below it as that exception passes, and this function's locals are still in use.
int RunWindowed(engine::World& world, platform::Window& window) noexcept;
}  // namespace app
