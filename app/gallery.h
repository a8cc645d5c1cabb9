// The contact sheet of every sprite of every atlas (`frostpop --gallery FILE.png`).
#pragma once

#include <string>

namespace engine {
class Resources;
}
namespace platform {
class Window;
struct WindowOptions;
}  // namespace platform

namespace app {
// Size of the sheet in pixels, so the headless surface can be opened at it.
void GallerySize(int* width, int* height);
bool RenderGallery(engine::Resources& resources, platform::Window& window, const std::string& file);
}  // namespace app
