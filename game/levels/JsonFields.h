// Whole-number members of the level table and the user record: JSON integers that fit in 32 bits.
#pragma once

#include <cstdint>
#include <limits>

// Works for nlohmann::json and nlohmann::ordered_json alike. False for a non-integer (a float, a
// string, …) or a value outside int32_t; `out` is then left alone.
template <class Json>
bool ReadInt32(const Json& v, int32_t* out) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) {
    const auto u = v.template get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    *out = static_cast<int32_t>(u);
    return true;
  }
  const auto s = v.template get<int64_t>();
  if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max()) return false;
  *out = static_cast<int32_t>(s);
  return true;
}
