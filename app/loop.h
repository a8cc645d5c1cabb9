// The windowed frame loop: events in, one world step, and a redraw only when the picture changed.
#pragma once

namespace engine {
class World;
}
namespace platform {
class Window;
}

namespace app {
int RunWindowed(engine::World& world, platform::Window& window);
}
