// The headless driver: one command per line in, one JSON line out. The engine's commands are built
// in; the game adds its own (state, board, screens, event) through AddCommand.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Window;
}

namespace engine {

class World;
class Resources;

class Driver {
 public:
  // `args` are the whitespace-separated words after the command; `rest` is the raw text after the
  // command word (for commands that take JSON). Return {"ok":true,...} or {"ok":false,"error":...};
  // an exception escaping a command is answered as an error, never a crash.
  using Command = std::function<nlohmann::json(const std::vector<std::string>& args, std::string_view rest)>;

  static void AddCommand(std::string name, Command command, std::string help = "");
  static bool HasCommand(std::string_view name);

  Driver(World& world, Resources& resources, platform::Window* window);
  // Runs one line; returns the JSON answer (never throws).
  nlohmann::json Execute(std::string_view line);
  // Reads lines until end of input or `quit`; writes one JSON line per command.
  int Run(std::istream& in, std::ostream& out);
  bool quitRequested() const { return quit_; }

  // Steps one frame and renders it (the headless loop's unit of work).
  void StepFrame(float dt);

 private:
  World& world_;
  Resources& resources_;
  platform::Window* window_;
  bool quit_ = false;
};

}  // namespace engine
