// The debug log's state: the switch, the stderr echo and a bounded record of recent lines.
#include "engine/log.h"

#include <cstdio>
#include <deque>

namespace engine {

namespace {

struct LogState {
  bool enabled = false;
  bool echo = true;
  std::deque<std::string> recorded;
};

LogState& State() {
  static LogState s;
  return s;
}

void Write(std::string line) {
  LogState& s = State();
  if (s.echo) {
    // One fputs per line keeps lines whole even when the game's output is piped and buffered.
    std::string out = "[frostpop] " + line + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
  }
  if (s.recorded.size() >= Log::kRecordLimit) s.recorded.pop_front();
  s.recorded.push_back(std::move(line));
}

}  // namespace

void Log::SetEnabled(bool on) {
  State().enabled = on;
}
bool Log::Enabled() {
  return State().enabled;
}
void Log::SetEcho(bool on) {
  State().echo = on;
}
bool Log::Echo() {
  return State().echo;
}

void Log::Info(std::string_view line) {
  if (!Enabled()) return;
  Write(std::string(line));
}

void Log::Error(std::string_view line) {
  Write("error: " + std::string(line));
}

std::vector<std::string> Log::TakeRecorded() {
  auto& rec = State().recorded;
  std::vector<std::string> out(std::make_move_iterator(rec.begin()), std::make_move_iterator(rec.end()));
  rec.clear();
  return out;
}

}  // namespace engine
