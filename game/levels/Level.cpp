// Level table parsing: the JSON object keyed "0" … "N-1", each member checked against the format
// the board engine can build.
#include "game/levels/Level.h"

#include <fmt/format.h>

#include "engine/json_util.h"
#include "game/core/Limits.h"
#include "game/levels/JsonFields.h"

namespace {

using limits::kColumns;
using limits::kMaxColors;
using limits::kMaxRows;
using limits::kMinRows;

bool ReadMember(const nlohmann::json& level, const char* key, int32_t* out, std::string* why) {
  auto it = level.find(key);
  if (it == level.end()) {
    *why = fmt::format("\"{}\" is missing", key);
    return false;
  }
  if (!ReadInt32(*it, out)) {
    *why = fmt::format("\"{}\" must be a whole number that fits in 32 bits", key);
    return false;
  }
  return true;
}

// The reason the level cannot be built, or "" when it can.
std::string CheckLevel(const nlohmann::json& j, Level* out) {
  if (!j.is_object()) return "must be an object with name, colorCount, column, row and line";
  std::string why;
  if (auto n = j.find("name"); n != j.end()) {
    if (!n->is_string()) return "\"name\" must be a string";
    out->name = n->get<std::string>();
  }
  if (!ReadMember(j, "colorCount", &out->colorCount, &why) || !ReadMember(j, "column", &out->column, &why) ||
      !ReadMember(j, "row", &out->row, &why) || !ReadMember(j, "line", &out->line, &why))
    return why;
  if (out->column != kColumns)
    return fmt::format("\"column\" is {}; every board is {} columns wide", out->column, kColumns);
  if (out->row < kMinRows || out->row > kMaxRows)
    return fmt::format("\"row\" is {}; a board has {} to {} rows", out->row, kMinRows, kMaxRows);
  if (out->colorCount < 1 || out->colorCount > kMaxColors)
    return fmt::format("\"colorCount\" is {}; a board deals 1 to {} colours", out->colorCount, kMaxColors);
  if (out->line < 0) return fmt::format("\"line\" is {}; a line cannot be negative", out->line);
  return {};
}

}  // namespace

std::optional<LevelTable> ParseLevelTable(std::string_view text, std::string_view source, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<LevelTable> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::string parseError;
  auto j = engine::ParseJson(text, source, &parseError);
  if (!j) return fail(parseError);
  if (!j->is_object() || j->empty())
    return fail(fmt::format("{}: the level table is a JSON object of levels keyed \"0\", \"1\", …", source));

  LevelTable table;
  const size_t n = j->size();
  // Keys must be exactly "0" … "N-1": each expected key is looked up, so a gap, a leading zero or a
  // stray key shows up as the first expected key that is absent.
  for (size_t k = 0; k < n; ++k) {
    const std::string key = std::to_string(k);
    auto it = j->find(key);
    if (it == j->end())
      return fail(fmt::format("{}: level \"{}\" is missing; the keys must run from \"0\" to \"{}\" without gaps",
                              source, key, n - 1));
    Level level;
    if (std::string why = CheckLevel(*it, &level); !why.empty())
      return fail(fmt::format("{}: level \"{}\": {}", source, key, why));
    table.emplace(key, std::move(level));
  }
  return table;
}
