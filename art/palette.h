// The game's shared colours, so blocks, shards, icons and screens agree on every hue.
#pragma once

#include <array>
#include <string_view>

#include "art/svg.h"

namespace art {

// One block colour in four tones: base body, light face, deep shade, and the ink of its symbol.
struct Tone {
  std::string_view name;
  Rgb base;
  Rgb light;
  Rgb dark;
  Rgb ink;
};

// In the order of the board's colour ids (pink = 0 … black = 8).
inline constexpr std::array<Tone, 9> kTones = {{
    {"pink", Hex(0xff5fa2), Hex(0xffc4de), Hex(0xc92a6f), Hex(0x9c1650)},
    {"yellow", Hex(0xffc928), Hex(0xfff0a6), Hex(0xe08a00), Hex(0xa35c00)},
    {"green", Hex(0x3fd27a), Hex(0xb9f6cf), Hex(0x14994c), Hex(0x0b6b33)},
    {"blue", Hex(0x38a4ff), Hex(0xb8e2ff), Hex(0x1562d1), Hex(0x0c3f94)},
    {"purple", Hex(0xa466ff), Hex(0xdfcaff), Hex(0x6a32d1), Hex(0x4a1d9e)},
    {"rainbow", Hex(0xff9acb), Hex(0xffffff), Hex(0x8a5cff), Hex(0x6a3fd0)},
    {"grey", Hex(0x9aa8bb), Hex(0xe2e8f0), Hex(0x5f6e84), Hex(0x3f4b5e)},
    {"white", Hex(0xeaf5ff), Hex(0xffffff), Hex(0xa9c6e2), Hex(0x5d87b3)},
    {"black", Hex(0x3b4160), Hex(0x8890b5), Hex(0x1b1e33), Hex(0xd9defa)},
}};

inline const Tone* FindTone(std::string_view name) {
  for (const Tone& t : kTones)
    if (t.name == name) return &t;
  return nullptr;
}

// The wildcard's spectrum, used by the rainbow block, its shard, the rainbow prop and sparkles.
inline constexpr std::array<Rgb, 7> kSpectrum = {Hex(0xff5f7e), Hex(0xff9f43), Hex(0xffd93b), Hex(0x4cd97b),
                                                 Hex(0x3fc3ff), Hex(0x5b7cff), Hex(0xb068ff)};

// Interface colours.
inline constexpr Rgb kInk = Hex(0x2d4a7a);      // deep navy for outlines on light panels
inline constexpr Rgb kFrost = Hex(0xe8f6ff);    // frosted panel face
inline constexpr Rgb kIceBlue = Hex(0x7cc8ff);  // accent ice blue
inline constexpr Rgb kGold = Hex(0xffc531);     // trophies, stars, flag

}  // namespace art
