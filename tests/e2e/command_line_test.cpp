// The command line and the process's ends, as a user at a shell meets them: a flag that cannot be
// used is named and nothing starts; no display says so; SIGTERM and SIGINT end the game at any moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/e2e/process.h"
#include "tests/e2e/session.h"

namespace {

using e2e::Outcome;
using e2e::Process;

struct BadLine {
  std::vector<std::string> args;
  std::string named;  // what the one error line must mention
};

TEST(CommandLine, AFlagThatCannotBeUsedIsNamedAndNothingStarts) {
  e2e::TempDir dir;
  const std::string script = (dir.path / "s.txt").string();
  std::ofstream(script) << "quit\n";
  const std::string data = (dir.path / "data").string();
  const BadLine cases[] = {
      {{"--headless", "--script", script, "--seed", "-5"}, "--seed"},
      {{"--headless", "--script", script, "--seed", "99999999999999999999999"}, "--seed"},
      {{"--headless", "--script", script, "--seed", "12abc"}, "--seed"},
      {{"--headless", "--script", script, "--size", "720x1280x3"}, "--size"},
      {{"--headless", "--script", script, "--size", "720x"}, "--size"},
      {{"--headless", "--script", script, "--size", "99999999999x1280"}, "--size"},
      {{"--headless", "--script", "/tmp"}, "/tmp"},
      {{"--headless", "--script", (dir.path / "none.txt").string()}, "none.txt"},
      {{"--script", script}, "--headless"},
  };
  for (const BadLine& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", data});
    Outcome o = e2e::Run(args);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    ASSERT_TRUE(o.exited) << line;
    EXPECT_NE(o.code, 0) << line;
    EXPECT_EQ(o.out, "") << line;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << line << "\n" << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << line << "\n" << o.err;
  }
  EXPECT_FALSE(std::filesystem::exists(data)) << "a refused start must not create the saved game";

  // The edges of the seed are taken.
  for (const char* seed : {"0", "18446744073709551615"}) {
    Outcome o = e2e::Run({"--headless", "--script", script, "--seed", seed, "--data-dir", data});
    EXPECT_TRUE(o.ok()) << seed << " " << o.err;
  }
}

// Without a display the game cannot be seen: it says so and ends instead of running unseen.
TEST(CommandLine, NoDisplayIsSaidAndTheGameEnds) {
  e2e::TempDir dir;
  Outcome o = e2e::Run({"--data-dir", dir.str()}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_TRUE(o.exited) << "the game ran on without a display";
  EXPECT_NE(o.code, 0);
  EXPECT_NE(o.err.find("no display"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("--headless"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "store.db"));
}

// A quit signal ends the game promptly whether it is loading, waiting for a command, or in the
// middle of a long one (after which it used to wait for the next line for ever).
TEST(CommandLine, QuitSignalsEndTheGameAtAnyMoment) {
  enum class Moment { Loading, Waiting, Working };
  for (int sig : {SIGTERM, SIGINT}) {
    for (Moment m : {Moment::Loading, Moment::Waiting, Moment::Working}) {
      e2e::TempDir dir;
      Process p({"--headless", "--script", "-", "--data-dir", dir.str()});
      if (m != Moment::Loading) {
        p.Write("step 1\n");
        EXPECT_NE(p.ReadLine().find("\"ok\":true"), std::string::npos);
      }
      if (m == Moment::Working) p.Write("step 1000000 0.016\n");
      p.Signal(sig);
      Outcome o = p.Wait(std::chrono::seconds(20));
      EXPECT_TRUE(o.exited) << strsignal(sig) << " was ignored at moment " << static_cast<int>(m);
    }
    // The windowed game (on SDL's invisible driver, named, so no display is needed) ends as when
    // its window is closed, or at once if the signal comes while it still loads.
    e2e::TempDir dir;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Process p({"--data-dir", dir.str()});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    p.Signal(sig);
    Outcome o = p.Wait(std::chrono::seconds(20));
    EXPECT_TRUE(o.exited) << strsignal(sig) << " was ignored by the windowed game";
    // (Or by the signal itself, should it come before the program's first line runs.)
    EXPECT_TRUE(o.code == 0 || o.code == 128 + sig || o.signal == sig) << o.code << " " << o.err;
  }
}

}  // namespace
