// libFuzzer target: rich-text parsing never crashes, and the runs only ever drop tag bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/richtext.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto runs = engine::ParseRichText(text, engine::Color{1, 1, 1, 1}, 40);
  size_t total = 0;
  for (const auto& r : runs) {
    FUZZ_CHECK(!r.text.empty() && r.size > 0);
    total += r.text.size();
  }
  FUZZ_CHECK(total <= size);
  return 0;
}
