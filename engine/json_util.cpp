// Builds the JSON tree through the library's SAX interface, which reports the byte offset of every
// error (including number overflow) and lets us stop at a nesting limit.
#include "engine/json_util.h"

#include <exception>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr int kNumberOverflow = 406;

template <class Json>
class TreeBuilder : public nlohmann::json_sax<Json> {
 public:
  using Int = typename Json::number_integer_t;
  using Uint = typename Json::number_unsigned_t;
  using Float = typename Json::number_float_t;
  using String = typename Json::string_t;
  using Binary = typename Json::binary_t;

  explicit TreeBuilder(Json& root) : root_(root) {}

  bool null() override { return Add(nullptr); }
  bool boolean(bool v) override { return Add(v); }
  bool number_integer(Int v) override { return Add(v); }
  bool number_unsigned(Uint v) override { return Add(v); }
  bool number_float(Float v, const String&) override { return Add(v); }
  bool string(String& v) override { return Add(std::move(v)); }
  bool binary(Binary& v) override { return Add(Json::binary(std::move(v))); }

  bool start_object(std::size_t) override { return Open(nlohmann::json::value_t::object); }
  bool start_array(std::size_t) override { return Open(nlohmann::json::value_t::array); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(String& k) override {
    // As the library does: a repeated key keeps its first place and takes the last value.
    member_ = &(*stack_.back())[std::move(k)];
    return true;
  }

  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::json::exception& ex) override {
    failed_ = true;
    // The library's position counts the offending byte itself, from 1. A number too large for a double
    // is only found once read whole, so that error points back at the number's first digit.
    errorOffset_ = position > 0 ? position - 1 : 0;
    if (ex.id == kNumberOverflow && errorOffset_ + 1 >= lastToken.size())
      errorOffset_ = errorOffset_ + 1 - lastToken.size();
    errorMessage_ = ex.what();
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  bool failed() const { return failed_; }
  std::size_t errorOffset() const { return errorOffset_; }
  const std::string& errorMessage() const { return errorMessage_; }

 private:
  template <class V>
  Json* Place(V&& v) {
    if (stack_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json* parent = stack_.back();
    if (parent->is_array()) {
      parent->emplace_back(std::forward<V>(v));
      return &parent->back();
    }
    *member_ = Json(std::forward<V>(v));
    return member_;
  }
  template <class V>
  bool Add(V&& v) {
    Place(std::forward<V>(v));
    return true;
  }
  bool Open(nlohmann::json::value_t kind) {
    if (stack_.size() >= kMaxJsonDepth) {
      tooDeep_ = true;
      return false;
    }
    stack_.push_back(Place(Json(kind)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> stack_;
  Json* member_ = nullptr;
  bool tooDeep_ = false;
  bool failed_ = false;
  std::size_t errorOffset_ = 0;
  std::string errorMessage_;
};

// Offset of the bracket that opens level kMaxJsonDepth + 1. Only called after the parser stopped there,
// so everything before it is valid JSON and tracking strings and escapes is enough.
std::size_t TooDeepOffset(std::string_view text) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return text.size();
}

// "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error ..." -> "syntax error ...";
// the library's own line and column are dropped because ours count characters and never say column 0.
std::string PlainMessage(std::string_view what) {
  if (!what.empty() && what.front() == '[') {
    if (auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  constexpr std::string_view kAt = "parse error at line ";
  constexpr std::string_view kBare = "parse error: ";
  if (what.substr(0, kAt.size()) == kAt) {
    if (auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
  } else if (what.substr(0, kBare.size()) == kBare) {
    what.remove_prefix(kBare.size());
  }
  return std::string(what);
}

void Report(std::string* error, std::string_view text, std::string_view source, std::size_t offset,
            std::string_view message) {
  if (!error) return;
  TextPosition p = PositionOf(text, offset);
  *error =
      std::string(source) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + std::string(message);
}

template <class Json>
std::optional<Json> Parse(std::string_view text, std::string_view source, std::string* error) {
  try {
    Json root;
    TreeBuilder<Json> builder(root);
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return root;
    if (builder.tooDeep()) {
      Report(error, text, source, TooDeepOffset(text),
             "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } else {
      Report(error, text, source, builder.errorOffset(),
             builder.failed() ? PlainMessage(builder.errorMessage()) : "unreadable JSON");
    }
  } catch (const std::exception& e) {
    // Only allocation failure gets here: the SAX parser reports syntax through parse_error.
    Report(error, text, source, 0, std::string("cannot parse: ") + e.what());
  }
  return std::nullopt;
}

}  // namespace

TextPosition PositionOf(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  TextPosition p;
  for (std::size_t i = 0; i < offset; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++p.column;  // continuation bytes belong to the character already counted
    }
  }
  return p;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view source, std::string* error) {
  return Parse<nlohmann::json>(text, source, error);
}

std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string_view source,
                                                       std::string* error) {
  return Parse<nlohmann::ordered_json>(text, source, error);
}

}  // namespace engine
