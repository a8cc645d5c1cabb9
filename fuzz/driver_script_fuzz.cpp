// Driver scripts under arbitrary bytes, run line by line against the real game from its start scene:
// every line gets one JSON answer with "ok", nothing crashes, leaks or reads freed memory, and the
// game's clock stays a finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/game_world.h"

namespace {

// Frames are the cost of an input: a script may ask for a million, the fuzzer gets a few hundred.
constexpr long kMaxFramesPerLine = 60;
constexpr long kMaxFramesPerInput = 600;
constexpr int kMaxLines = 64;

// The line as the driver would run it, with a long "step" cut down to what this input may still use.
std::string Bounded(std::string_view line, long* framesLeft) {
  std::string s(line);
  const size_t start = s.find_first_not_of(" \t");
  if (start == std::string::npos || s.compare(start, 4, "step") != 0) return s;
  const size_t word = start + 4;
  if (word < s.size() && s[word] != ' ' && s[word] != '\t') return s;  // "stepper": another command
  char* end = nullptr;
  const char* args = s.c_str() + word;
  long n = std::strtol(args, &end, 10);
  if (end == args) n = 1;  // no count: one frame
  const long allowed = std::min({kMaxFramesPerLine, *framesLeft});
  if (n > allowed) s = s.substr(0, word) + " " + std::to_string(allowed) + std::string(end);
  *framesLeft -= std::min(std::max(n, 0L), allowed);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld& game = fuzz::GameWorld::Get();
  game.Begin();
  std::string_view script(reinterpret_cast<const char*>(data), size);
  long framesLeft = kMaxFramesPerInput;
  int lines = 0;
  while (!script.empty() && lines < kMaxLines && !game.driver().quitRequested()) {
    const size_t nl = script.find('\n');
    std::string_view line = script.substr(0, nl);
    script = nl == std::string_view::npos ? std::string_view() : script.substr(nl + 1);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;  // as Driver::Run skips them
    ++lines;
    nlohmann::json answer = game.driver().Execute(Bounded(line, &framesLeft));
    FUZZ_CHECK(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean());
    // What the driver writes must be one line of JSON even for bytes that are not UTF-8.
    const std::string out = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    FUZZ_CHECK(out.find('\n') == std::string::npos);
  }
  // Whatever the script left behind (a sequence, a destroyed object) runs out in a few more frames.
  for (int i = 0; i < 5; ++i) game.driver().StepFrame(1.0f / 60);
  FUZZ_CHECK(std::isfinite(game.world().time().time));
  game.End();
  return 0;
}
