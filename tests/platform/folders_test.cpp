// Where the saves live: the same folder SDL's preference path names, found without creating it.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

TEST(UserDataDirTest, FollowsXdgLikeSdlPrefPath) {
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  struct Case {
    const char* xdg;
    const char* home;
    const char* expect;
  };
  const Case cases[] = {
      {"/data/x", "/home/u", "/data/x/Frostpop/frostpop"},
      {"/data/x/", "/home/u", "/data/x/Frostpop/frostpop"},
      {nullptr, "/home/u", "/home/u/.local/share/Frostpop/frostpop"},
      {"", "/home/u/", "/home/u/.local/share/Frostpop/frostpop"},
      {"relative", "/home/u", "/home/u/.local/share/Frostpop/frostpop"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(UserDataDir(), c.expect) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
}  // namespace platform
