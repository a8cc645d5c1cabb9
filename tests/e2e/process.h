// Runs the game binary as a user would from a shell: arguments, environment, standard input, and
// what it printed and how it ended. A run that does not end by itself is killed and says so.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

struct Outcome {
  bool exited = false;   // ended by itself (exit or signal) before the deadline
  int code = -1;         // exit status, when it exited normally
  int signal = 0;        // the signal that ended it, if one did
  std::string out, err;  // everything it printed
  bool ok() const { return exited && signal == 0 && code == 0; }
};

class Process {
 public:
  // `unset`: environment variables the child must not see.
  Process(const std::vector<std::string>& args, const std::vector<std::string>& unset = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      bool drop = false;
      for (const std::string& u : unset) drop = drop || kv.rfind(u + "=", 0) == 0;
      if (!drop) env.push_back(kv);
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      std::vector<char*> argv{const_cast<char*>(FROSTPOP_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (std::string& kv : env) envp.push_back(kv.data());
      envp.push_back(nullptr);
      execve(FROSTPOP_BINARY, argv.data(), envp.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  ~Process() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
      if (fd >= 0) close(fd);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  void Write(const std::string& text) {
    if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) throw std::runtime_error("write");
  }
  void CloseInput() {
    close(in_);
    in_ = -1;
  }
  // Reads standard output up to the end of one line; empty if the game ended first.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (::read(out_, &c, 1) == 1 && c != '\n') line.push_back(c);
    outSoFar_ += line + "\n";
    return line;
  }
  void Signal(int sig) { kill(pid_, sig); }

  // Waits for the end, collecting what it prints; kills it if it has not ended by `deadline`.
  // The deadline only tells a hang from an end, it measures nothing.
  Outcome Wait(std::chrono::seconds deadline = std::chrono::seconds(60)) {
    Outcome o;
    o.out = outSoFar_;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
      Drain(out_, &o.out);
      Drain(err_, &o.err);
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        o.exited = true;
        break;
      }
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reaped_ = true;
    Drain(out_, &o.out);
    Drain(err_, &o.err);
    if (WIFEXITED(status)) o.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    return o;
  }

 private:
  static void Drain(int fd, std::string* into) {
    pollfd p{fd, POLLIN, 0};
    char buf[4096];
    while (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return;
      into->append(buf, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string outSoFar_;
};

// Runs to the end with nothing on standard input.
inline Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& unset = {}) {
  Process p(args, unset);
  p.CloseInput();
  return p.Wait();
}

}  // namespace e2e
