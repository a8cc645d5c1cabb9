// Questions from the web page, answered by the driver's reading commands.
#include "app/page_inspector.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/driver.h"
#include "engine/world.h"
#include "platform/backend.h"
#include "platform/page.h"

namespace app {

namespace {
// Commands that only read: anything that steps frames, taps, writes or dispatches is refused.
constexpr std::array<std::string_view, 7> kReading = {"find", "tree", "state", "board", "screens", "log", "help"};
}  // namespace

void ExposeStateToPage(engine::Driver& driver, const engine::World& world, platform::Window& window) {
  platform::SetPageInspector([&driver, &world, &window](std::string_view line) -> std::string {
    const std::string_view word = line.substr(0, line.find(' '));
    if (word == "clock") {
      const engine::Time& t = world.time();
      return nlohmann::json{{"ok", true}, {"time", t.time}, {"frame", t.frameCount}, {"timeScale", t.timeScale}}.dump();
    }
    if (word == "render") {
      const platform::RenderStats r = window.renderer().Stats();
      return nlohmann::json{{"ok", true},
                            {"frames", r.frames},
                            {"spriteRasters", r.spriteRasters},
                            {"textRasters", r.textRasters},
                            {"standInSprites", r.standInSprites},
                            {"spriteCacheBytes", r.spriteCacheBytes},
                            {"textCacheBytes", r.textCacheBytes},
                            {"width", window.renderer().Width()},
                            {"height", window.renderer().Height()}}
          .dump();
    }
    bool reads = false;
    for (std::string_view r : kReading) reads = reads || r == word;
    // `kv KEY` reads the store; with a value it would write.
    if (word == "kv") reads = line.find(' ', 3) == std::string_view::npos;
    if (!reads) return R"({"ok":false,"error":"the page may only read the game's state"})";
    return driver.Execute(line).dump();
  });
}

}  // namespace app
