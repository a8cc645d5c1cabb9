// Template loader under arbitrary input: whatever the bytes, parsing and instantiating a template
// (with every engine component type registered) reports problems and never crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/register.h"
#include "engine/template.h"
#include "engine/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    engine::RegisterEngineComponents();
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)once;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto json = engine::ParseJson(text, "fuzz.json", &error);
  if (!json) return 0;
  engine::World world;
  world.SetScreenSize(720, 1280);
  engine::Object* root = engine::InstantiateJson(*json, nullptr, nullptr, "fuzz.json");
  if (root) {
    world.Step(1 / 60.f);
    root->Destroy();
    world.Step(1 / 60.f);
  }
  engine::Log::TakeRecorded();
  return 0;
}
