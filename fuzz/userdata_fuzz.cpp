// User record reader under arbitrary text: never crashes, every error names the store key, and a record
// it accepts writes back to the same four members in order and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "game/levels/Userdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto record = Userdata::FromJson(text, "store key \"userdata\"", &error);
  if (!record) {
    FUZZ_CHECK(error.rfind("store key \"userdata\":", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(record->curLevel >= 0 && record->curScroe >= 0);
  const std::string stored = record->ToJson();
  FUZZ_CHECK(stored.rfind("{\"id\":", 0) == 0);
  const size_t name = stored.find(",\"username\":"), score = stored.rfind(",\"curScroe\":"),
               level = stored.rfind(",\"curLevel\":");
  FUZZ_CHECK(name != std::string::npos && score != std::string::npos && level != std::string::npos);
  FUZZ_CHECK(name < score && score < level);
  std::string again;
  auto reread = Userdata::FromJson(stored, "store key \"userdata\"", &again);
  FUZZ_CHECK(reread && again.empty());
  FUZZ_CHECK(reread->id == record->id && reread->username == record->username && reread->curScroe == record->curScroe &&
             reread->curLevel == record->curLevel);
  FUZZ_CHECK(reread->ToJson() == stored);
  return 0;
}
