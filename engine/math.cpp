// Colour parsing and transform helpers.
#include "engine/math.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace engine {

// Reads colours from text and supplies the out-of-line parts of the small value types. ParseColor
// accepts an exact, case-sensitive name from a fixed table or hex digits after '#', and writes its
// result only on success. Invert and Rotate build matrices in the same column layout that
// Affine::Apply and operator* use, so their results can be chained.
std::string Vec2::ToString() const {
  return fmt::format("({:.2f}, {:.2f})", x, y);
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  std::string_view name;
  uint8_t r, g, b;
};
constexpr std::array kNamed{
    NamedColor{"black", 0, 0, 0},        NamedColor{"white", 255, 255, 255}, NamedColor{"red", 255, 0, 0},
    NamedColor{"green", 0, 128, 0},      NamedColor{"blue", 0, 0, 255},      NamedColor{"yellow", 255, 255, 0},
    NamedColor{"orange", 255, 165, 0},   NamedColor{"purple", 128, 0, 128},  NamedColor{"grey", 128, 128, 128},
    NamedColor{"gray", 128, 128, 128},   NamedColor{"cyan", 0, 255, 255},    NamedColor{"magenta", 255, 0, 255},
    NamedColor{"lime", 0, 255, 0},       NamedColor{"brown", 165, 42, 42},   NamedColor{"navy", 0, 0, 128},
    NamedColor{"teal", 0, 128, 128},     NamedColor{"maroon", 128, 0, 0},    NamedColor{"olive", 128, 128, 0},
    NamedColor{"silver", 192, 192, 192}, NamedColor{"aqua", 0, 255, 255},    NamedColor{"pink", 255, 192, 203},
    NamedColor{"gold", 255, 215, 0},
};
}  // namespace

bool ParseColor(std::string_view text, Color* out) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    for (const auto& n : kNamed) {
      if (n.name == text) {
        *out = Color::FromBytes(n.r, n.g, n.b);
        return true;
      }
    }
    return false;
  }
  std::string_view hex = text.substr(1);
  for (char c : hex)
    if (HexDigit(c) < 0) return false;
  // Joins two digits, high one first: in "#ff8000", byte(2) reads '8' and '0' and gives 8 * 16 + 0
  // = 128. The loop above has refused bad digits, so no -1 gets in here.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])); };
  // A short digit counts as itself doubled, d * 16 + d: 'f' gives 255 and '8' gives 136.
  auto nib = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 17); };
  switch (hex.size()) {
    case 3:
      *out = Color::FromBytes(nib(0), nib(1), nib(2));
      return true;
    case 4:
      *out = Color::FromBytes(nib(0), nib(1), nib(2), nib(3));
      return true;
    case 6:
      *out = Color::FromBytes(byte(0), byte(2), byte(4));
      return true;
    case 8:
      *out = Color::FromBytes(byte(0), byte(2), byte(4), byte(6));
      return true;
    default:
      return false;
  }
}

// `out` must not be this object: out->a is written before a is read again for out->d.
bool Affine::Invert(Affine* out) const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  out->a = d * inv;
  out->b = -b * inv;
  out->c = -c * inv;
  out->d = a * inv;
  // Needs the inverted a to d stored just above: a scale of 2 with tx 10 gives out->a 0.5 and
  // out->tx -5.
  out->tx = -(out->a * tx + out->c * ty);
  out->ty = -(out->b * tx + out->d * ty);
  return true;
}

Affine Affine::Rotate(float degrees) {
  float r = degrees * 3.14159265358979f / 180.0f;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

}  // namespace engine
