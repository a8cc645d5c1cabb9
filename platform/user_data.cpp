#include "platform/user_data.h"

#include <cstdlib>

namespace platform {

std::string UserDataDir() {
  auto trimmed = [](std::string p) {
    while (!p.empty() && p.back() == '/') p.pop_back();
    return p;
  };
  // XDG says to ignore an empty or relative XDG_DATA_HOME. SDL's own lookup would create the folder
  // as it answers; the store does that, with permissions private to the user.
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = trimmed(xdg);
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = trimmed(home) + "/.local/share";
  } else {
    return "";
  }
  return base + "/Frostpop/frostpop";
}

}  // namespace platform
