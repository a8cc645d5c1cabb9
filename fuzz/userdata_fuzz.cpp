// User record reader under arbitrary text: never crashes, every error names the store key, and a record
// it accepts writes back to the same four members in order and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/levels/Userdata.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto record = Userdata::FromJson(text, "store key \"userdata\"", &error);
  if (!record) {
    Check(error.rfind("store key \"userdata\":", 0) == 0);
    return 0;
  }
  Check(record->curLevel >= 0 && record->curScroe >= 0);
  const std::string stored = record->ToJson();
  Check(stored.rfind("{\"id\":", 0) == 0);
  const size_t name = stored.find(",\"username\":"), score = stored.rfind(",\"curScroe\":"),
               level = stored.rfind(",\"curLevel\":");
  Check(name != std::string::npos && score != std::string::npos && level != std::string::npos);
  Check(name < score && score < level);
  std::string again;
  auto reread = Userdata::FromJson(stored, "store key \"userdata\"", &again);
  Check(reread && again.empty());
  Check(reread->id == record->id && reread->username == record->username && reread->curScroe == record->curScroe &&
        reread->curLevel == record->curLevel);
  Check(reread->ToJson() == stored);
  return 0;
}
