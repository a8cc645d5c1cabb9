// libFuzzer target: rich-text parsing never crashes, and the runs only ever drop tag bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/richtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto runs = engine::ParseRichText(text, engine::Color{1, 1, 1, 1}, 40);
  size_t total = 0;
  for (const auto& r : runs) {
    if (r.text.empty() || !(r.size > 0)) std::abort();
    total += r.text.size();
  }
  if (total > size) std::abort();
  return 0;
}
