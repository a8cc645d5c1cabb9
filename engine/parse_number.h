// Strict decimal number parsing: the whole text is one number in the C locale's format, nothing
// before or after it. std::from_chars where the standard library has it for floating point (the
// WebAssembly toolchain's has not); a strtod that refuses what from_chars would refuse elsewhere.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

// The strtod way, for every standard library. strtod takes more than from_chars does (spaces, a
// plus sign, hexadecimal, a locale's decimal mark is no worry in the C locale): those are refused.
template <class F>
bool ParseFloatByStrtod(std::string_view s, F* out) {
  if (s.empty() || !(s[0] == '-' || s[0] == '.' || (s[0] >= '0' && s[0] <= '9') || s[0] == 'i' || s[0] == 'I' ||
                     s[0] == 'n' || s[0] == 'N'))
    return false;
  if (s.size() > 1 && s[0] == '-' &&
      !(s[1] == '.' || (s[1] >= '0' && s[1] <= '9') || s[1] == 'i' || s[1] == 'I' || s[1] == 'n' || s[1] == 'N'))
    return false;
  if (s.find_first_of("xX \t\n\r\f\v") != std::string_view::npos) return false;
  if (auto p = s.find('+'); p != std::string_view::npos && (p == 0 || (s[p - 1] != 'e' && s[p - 1] != 'E')))
    return false;
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  // from_chars refuses a value out of range; strtod reports it (and also an underflow to a tiny or
  // zero value, which from_chars takes).
  if (errno == ERANGE && (v > 1 || v < -1)) return false;
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<F>::max())) return false;
  *out = static_cast<F>(v);
  return true;
}

template <class F>
bool ParseFloat(std::string_view s, F* out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const char* e = s.data() + s.size();
  auto r = std::from_chars(s.data(), e, *out);
  return r.ec == std::errc() && r.ptr == e;
#else
  return ParseFloatByStrtod(s, out);
#endif
}

}  // namespace engine
