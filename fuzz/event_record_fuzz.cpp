// Event records as the driver's "event NAME JSON" takes them, under arbitrary bytes: a record that is
// read writes back to JSON that reads to the same record, and dispatching it on the bus of the real
// game (from its start scene, then a few frames) never crashes, leaks or overflows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/game_world.h"
#include "game/core/EventName.h"
#include "game/core/EventRecordJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ev = Assets::Scripts::Event;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  if (line.find('\n') != std::string_view::npos) return -1;  // the driver reads one line per command

  // The record alone: read, write, read again.
  const size_t sp = line.find(' ');
  if (auto name = ev::EventNameFromString(line.substr(0, sp)); name && sp != std::string_view::npos) {
    auto j = nlohmann::json::parse(line.substr(sp + 1), nullptr, false);
    ev::ArgPtr record;
    std::string error;
    if (!j.is_discarded() && ev::RecordFromJson(*name, j, &record, &error)) {
      nlohmann::json written = ev::RecordToJson(record);
      if (!written.is_null()) written.erase("type");
      ev::ArgPtr again;
      FUZZ_CHECK(ev::RecordFromJson(*name, written, &again, &error));
      nlohmann::json rewritten = ev::RecordToJson(again);
      if (!rewritten.is_null()) rewritten.erase("type");
      FUZZ_CHECK(rewritten == written);
    }
  }

  // The same line through the driver, into the game.
  fuzz::GameWorld& game = fuzz::GameWorld::Get();
  game.Begin();
  nlohmann::json answer = game.driver().Execute("event " + std::string(line));
  FUZZ_CHECK(answer.is_object() && answer["ok"].is_boolean());
  for (int i = 0; i < 5; ++i) game.driver().StepFrame(1.0f / 60);
  FUZZ_CHECK(std::isfinite(game.world().time().time));
  game.End();
  return 0;
}
