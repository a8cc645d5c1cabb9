// The user record's stored form: four members in a fixed order, read back strictly.
#include "game/levels/Userdata.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/json_util.h"
#include "game/core/Limits.h"
#include "game/levels/JsonFields.h"

// ordered_json keeps members in the order they are added, where plain json would sort them by
// name, so the order of these lines is the stored order.
std::string Userdata::ToJson() const {
  nlohmann::ordered_json j;
  j["id"] = id;
  j["username"] = username;
  j["curScroe"] = curScroe;
  j["curLevel"] = curLevel;
  return j.dump();
}

// Checks the members one after another and stops at the first fault, so `error` names a single
// cause, and `u` is returned only once all four have passed. Members with other names are ignored.
// `error` may be null, which is why the parser reports into a string of its own.
std::optional<Userdata> Userdata::FromJson(std::string_view text, std::string_view source, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<Userdata> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::string parseError;
  auto j = engine::ParseOrderedJson(text, source, &parseError);
  if (!j) return fail(parseError);
  if (!j->is_object()) return fail(fmt::format("{}: the user record is a JSON object", source));

  Userdata u;
  // `max` < 0: any 32-bit value.
  auto readInt = [&](const char* key, int32_t* out, int32_t max) -> std::string {
    auto it = j->find(key);
    if (it == j->end()) return fmt::format("{}: \"{}\" is missing", source, key);
    if (!ReadInt32(*it, out)) return fmt::format("{}: \"{}\" must be a whole number that fits in 32 bits", source, key);
    if (max >= 0 && (*out < 0 || *out > max))
      return fmt::format("{}: \"{}\" is {}; it must be from 0 to {}", source, key, *out, max);
    // An empty string tells the caller that the member was read; other text is the reason for
    // refusing the record.
    return {};
  };
  if (std::string why = readInt("id", &u.id, -1); !why.empty()) return fail(why);
  auto name = j->find("username");
  if (name == j->end()) return fail(fmt::format("{}: \"username\" is missing", source));
  if (!name->is_string()) return fail(fmt::format("{}: \"username\" must be a string", source));
  u.username = name->get<std::string>();
  if (std::string why = readInt("curScroe", &u.curScroe, limits::kMaxTotalScore); !why.empty()) return fail(why);
  if (std::string why = readInt("curLevel", &u.curLevel, limits::kMaxLevel); !why.empty()) return fail(why);
  return u;
}
