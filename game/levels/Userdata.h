// The user record kept under "userdata": its stored form and the strict reader that tells a
// damaged record from a good one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Userdata {
  int32_t id = 0;
  std::string username = "robot";
  int32_t curScroe = 0;
  int32_t curLevel = 0;

  // {"id":…,"username":…,"curScroe":…,"curLevel":…}: these four members, in this order.
  std::string ToJson() const;
  // Reads the stored form by member name. Every member must be present with its type (whole
  // numbers within 32 bits, level and total from 0 to the bounds of game/core/Limits.h, which leave
  // room to play on without overflow); anything else is a damaged record,
  // reported in `error` as "<source>:<line>:<col>: …" or "<source>: …".
  static std::optional<Userdata> FromJson(std::string_view text, std::string_view source, std::string* error);
};
