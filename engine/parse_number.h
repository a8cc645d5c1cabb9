// Strict decimal number parsing: the whole text is one number in the C locale's format, nothing
// before or after it. std::from_chars where the standard library has it for floating point.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

template <class F>
bool ParseFloat(std::string_view s, F* out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const char* e = s.data() + s.size();
  auto r = std::from_chars(s.data(), e, *out);
  return r.ec == std::errc() && r.ptr == e;
#else
  // strtod takes more than from_chars does (spaces, a plus sign, hexadecimal): refuse those first.
  if (s.empty() || !(s[0] == '-' || s[0] == '.' || (s[0] >= '0' && s[0] <= '9') || s[0] == 'i' || s[0] == 'n'))
    return false;
  if (s.find_first_of("xX \t\n\r\f\v") != std::string_view::npos) return false;
  if (auto p = s.find('+'); p != std::string_view::npos && (p == 0 || (s[p - 1] != 'e' && s[p - 1] != 'E')))
    return false;
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  *out = static_cast<F>(v);
  return true;
#endif
}

}  // namespace engine
