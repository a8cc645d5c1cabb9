// Drives the real game binary through its headless script language, one command and one JSON answer
// at a time, the way a bug report or a bot would.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace e2e {

class Session {
 public:
  // `dataDir` holds the saved game; reuse it across sessions to test what survives a restart.
  explicit Session(const std::string& dataDir, int seed = 1, const std::string& size = "720x1280") {
    if (std::sscanf(size.c_str(), "%dx%d", &width_, &height_) != 2) throw std::runtime_error("size wants WxH");
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      std::string seedArg = std::to_string(seed);
      execl(FROSTPOP_BINARY, FROSTPOP_BINARY, "--headless", "--script", "-", "--data-dir", dataDir.c_str(), "--seed",
            seedArg.c_str(), "--size", size.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
  }
  ~Session() {
    if (in_) {
      fputs("quit\n", in_);
      fclose(in_);
    }
    if (out_) fclose(out_);
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Sends one command and returns its answer; a missing answer (the game died) fails the test.
  nlohmann::json Do(const std::string& command) {
    fputs((command + "\n").c_str(), in_);
    fflush(in_);
    std::string line;
    int c;
    while ((c = fgetc(out_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (line.empty()) {
      ADD_FAILURE() << "no answer to '" << command << "': the game stopped";
      return nlohmann::json{{"ok", false}, {"error", "no answer"}};
    }
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      ADD_FAILURE() << "answer to '" << command << "' is not JSON: " << line;
      return nlohmann::json{{"ok", false}};
    }
    return j;
  }
  // Like Do, but the command must succeed.
  nlohmann::json Ok(const std::string& command) {
    auto j = Do(command);
    EXPECT_TRUE(j.value("ok", false)) << command << " -> " << j.dump();
    return j;
  }
  void Step(int frames, double dt = 1.0 / 60) { Ok("step " + std::to_string(frames) + " " + std::to_string(dt)); }
  // Clicks through the real input routing and checks that the click landed on that object.
  void Click(const std::string& path) {
    auto j = Ok("click " + path);
    std::string target = j.value("target", std::string());
    EXPECT_NE(target.find(path.substr(path.rfind('/') + 1)), std::string::npos)
        << "click " << path << " landed on " << j.dump();
  }
  nlohmann::json Find(const std::string& path) { return Ok("find " + path)["object"]; }
  std::string Text(const std::string& path) { return Find(path).value("text", std::string()); }
  bool Active(const std::string& path) {
    auto j = Do("find " + path);
    return j.value("ok", false) && j["object"].value("activeInHierarchy", false);
  }
  std::string TopScreen() {
    auto j = Ok("screens");
    return j["top"].is_string() ? j["top"].get<std::string>() : std::string();
  }
  nlohmann::json State() { return Ok("state"); }
  // The surface size in pixels, as given to the game.
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_ = 0, height_ = 0;
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

// A fresh folder for one test's saved game, removed afterwards.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/frostpop-e2e-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string str() const { return path.string(); }
};

}  // namespace e2e
