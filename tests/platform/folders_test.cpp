// Where the saves live: the same folder SDL's preference path names, found without creating it.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace platform {
namespace {

// Points the environment at made-up folders and checks the path UserDataDir builds from it, first
// case by case and then against the text of the README. XDG_DATA_HOME wins when it is an absolute
// path, with or without a trailing slash. Unset, empty or relative it gives way to HOME, and with
// neither set the result is empty. The environment belongs to the whole process, so both tests
// save the two variables first and put them back afterwards.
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

// The README tells players where their saves are; it must name the folder the game writes.
TEST(UserDataDirTest, TheReadmeNamesTheSameFolder) {
  const char* home = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards home only tells
  // whether the variable was set.
  const std::string saved = home ? home : "";
  setenv("HOME", "/home/u", 1);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  unsetenv("XDG_DATA_HOME");
  std::string dir = UserDataDir();
  // Restored before the first assertion, since a failing ASSERT leaves the test at once.
  if (home) setenv("HOME", saved.c_str(), 1);
  if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  ASSERT_EQ(dir.rfind("/home/u/", 0), 0u);
  // "/home/u/" is 8 characters long, so what follows it becomes
  // "~/.local/share/Frostpop/frostpop/".
  const std::string shown = "~/" + dir.substr(8) + "/";
  std::ifstream in(std::filesystem::path(FROSTPOP_DATA_DIR).parent_path() / "README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A README that cannot be opened reads as empty, and this tells that apart from one naming the
  // wrong folder.
  ASSERT_FALSE(readme.empty());
  EXPECT_NE(readme.find("`" + shown + "`"), std::string::npos) << "the README should name " << shown;
}

}  // namespace
}  // namespace platform
