#include "platform/folders.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <filesystem>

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

std::string InstalledResourcesDir() {
  char* base = SDL_GetBasePath();  // the program's own folder, with a trailing slash
  if (!base) return "";
  const std::filesystem::path dir = std::filesystem::path(base) / ".." / "share" / "frostpop" / "data";
  SDL_free(base);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "";
  return std::filesystem::weakly_canonical(dir, ec).string();
}

}  // namespace platform
