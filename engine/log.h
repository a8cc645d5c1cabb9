// The debug log: diagnostic lines behind the developer switch, errors always; recent lines kept for the driver.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Process-wide and main-thread only, like the rest of the engine: no locks.
class Log {
 public:
  // How many recorded lines are kept between two TakeRecorded() calls; older ones are dropped first.
  static constexpr std::size_t kRecordLimit = 1000;

  static void SetEnabled(bool on);
  static bool Enabled();

  // Written to stderr as "[frostpop] <line>" and recorded, only while enabled.
  static void Info(std::string_view line);
  // Always written as "[frostpop] error: <line>" and recorded as "error: <line>".
  static void Error(std::string_view line);

  // Formats only when enabled, so a disabled log costs one branch.
  template <class... A>
  static void Infof(fmt::format_string<A...> f, A&&... a) {
    if (!Enabled()) return;
    Info(fmt::format(f, std::forward<A>(a)...));
  }

  // Lines recorded since the last call, oldest first, without the "[frostpop] " prefix.
  static std::vector<std::string> TakeRecorded();

  // Tests and headless runs may silence stderr while still recording.
  static void SetEcho(bool on);
  static bool Echo();
};

}  // namespace engine
