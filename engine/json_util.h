// JSON parsing over nlohmann/json that never throws and reports errors as "<source>:<line>:<column>: <message>".
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper nesting is refused: the library's dump, comparison and our loaders recurse per level, and no
// file of ours comes near it, so only a broken or hostile file reaches this.
inline constexpr std::size_t kMaxJsonDepth = 256;

// On error returns nullopt and, if `error` is given, sets it to "<source>:<line>:<column>: <message>".
// Lines and columns count from 1; a column counts characters (UTF-8 code points), not bytes, so it
// matches what an editor shows on a line of Chinese text.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view source, std::string* error);

// For records that must keep their members in the order they were written.
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string_view source,
                                                       std::string* error);

// 1-based line and column of byte `offset` (0-based) in `text`, as used in the messages above.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};
TextPosition PositionOf(std::string_view text, std::size_t offset);

}  // namespace engine
