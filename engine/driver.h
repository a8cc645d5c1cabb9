// The headless driver: one command per line in, one JSON line out. The engine's commands are one
// table of their own; the game adds its own (state, board, screens, event) through AddCommand, and
// help lists both from the tables.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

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
  using Args = std::vector<std::string>;
  using Command = std::function<nlohmann::json(const Args& args, std::string_view rest)>;
  // One row of the command table: how the command is called ("step N [DT]") and what it does.
  struct CommandInfo {
    std::string name, usage, summary;
  };

  // `help` is "USAGE: what it does", the usage starting with the command's name.
  static void AddCommand(std::string name, Command command, std::string help = "");
  static bool HasCommand(std::string_view name);
  // Every command, the driver's own first, then the game's by name: what help answers, and what
  // the README's table of commands must list.
  static std::vector<CommandInfo> Commands();

  Driver(World& world, Resources& resources, platform::Window* window);
  // Runs one line; returns the JSON answer (never throws).
  nlohmann::json Execute(std::string_view line);
  // Reads lines until end of input or `quit`; writes one JSON line per command.
  int Run(std::istream& in, std::ostream& out);
  bool quitRequested() const { return quit_; }

  // Steps one frame and renders it (the headless loop's unit of work).
  void StepFrame(float dt);

 private:
  struct BuiltIn {
    const char* name;
    const char* usage;
    const char* summary;
    nlohmann::json (Driver::*run)(const Args& args, std::string_view rest);
  };
  static const BuiltIn kBuiltIns[];

  nlohmann::json StepCommand(const Args& args, std::string_view rest);
  nlohmann::json ClickCommand(const Args& args, std::string_view rest);
  nlohmann::json TapCommand(const Args& args, std::string_view rest);
  nlohmann::json KeyCommand(const Args& args, std::string_view rest);
  nlohmann::json FocusCommand(const Args& args, std::string_view rest);
  nlohmann::json HoverCommand(const Args& args, std::string_view rest);
  nlohmann::json TouchCommand(const Args& args, std::string_view rest);
  // Down and up at `px` (output pixels), then one frame; answers with what was hit.
  nlohmann::json Press(Vec2 px);
  nlohmann::json FindCommand(const Args& args, std::string_view rest);
  nlohmann::json TreeCommand(const Args& args, std::string_view rest);
  nlohmann::json KvCommand(const Args& args, std::string_view rest);
  nlohmann::json ScreenshotCommand(const Args& args, std::string_view rest);
  nlohmann::json SoundsCommand(const Args& args, std::string_view rest);
  nlohmann::json MixCommand(const Args& args, std::string_view rest);
  nlohmann::json LogCommand(const Args& args, std::string_view rest);
  nlohmann::json SeedCommand(const Args& args, std::string_view rest);
  nlohmann::json HelpCommand(const Args& args, std::string_view rest);
  nlohmann::json QuitCommand(const Args& args, std::string_view rest);

  World& world_;
  Resources& resources_;
  platform::Window* window_;
  bool quit_ = false;
};

}  // namespace engine
