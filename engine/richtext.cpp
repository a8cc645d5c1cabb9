// Rich-text parser: a scan for '<', tags applied to per-kind style stacks, runs merged by style.
#include "engine/richtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/parse_number.h"

namespace engine {

namespace {

// The longest well-formed tag is <color="#rrggbbaa">; looking further for '>' only finds text.
constexpr size_t kMaxTagLength = 32;
constexpr float kMaxSize = 4096;

struct Style {
  std::vector<Color> colors;
  std::vector<float> sizes;
  int bold = 0;
};

// `value` of name=value, without the optional matching quotes.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool ParseSize(std::string_view v, float* out) {
  if (v.empty()) return false;
  float f = 0;
  if (!ParseFloat(v, &f)) return false;
  if (!std::isfinite(f) || f <= 0 || f > kMaxSize) return false;
  *out = f;
  return true;
}

struct Tag {
  enum class Kind { BoldOpen, BoldClose, ColorOpen, ColorClose, SizeOpen, SizeClose } kind;
  Color color;
  float size = 0;
};

// Reads one tag body (between '<' and '>'); false when it is not a tag we know, so it stays text.
bool ParseTag(std::string_view body, Tag* out) {
  char buf[kMaxTagLength + 1];
  if (body.size() > kMaxTagLength) return false;
  for (size_t i = 0; i < body.size(); ++i)
    buf[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(body[i])));
  std::string_view t(buf, body.size());
  using K = Tag::Kind;
  struct Plain {
    std::string_view name;
    K kind;
  };
  for (const Plain& p : {Plain{"b", K::BoldOpen}, Plain{"/b", K::BoldClose}, Plain{"/color", K::ColorClose},
                         Plain{"/size", K::SizeClose}}) {
    if (t == p.name) {
      out->kind = p.kind;
      return true;
    }
  }
  if (t.starts_with("color=")) {
    out->kind = K::ColorOpen;
    return ParseColor(Unquote(t.substr(6)), &out->color);
  }
  if (t.starts_with("size=")) {
    out->kind = K::SizeOpen;
    return ParseSize(Unquote(t.substr(5)), &out->size);
  }
  return false;
}

void Apply(const Tag& tag, Style& st) {
  switch (tag.kind) {
    case Tag::Kind::BoldOpen:
      ++st.bold;
      break;
    case Tag::Kind::BoldClose:
      if (st.bold > 0) --st.bold;
      break;
    case Tag::Kind::ColorOpen:
      st.colors.push_back(tag.color);
      break;
    case Tag::Kind::ColorClose:
      if (!st.colors.empty()) st.colors.pop_back();
      break;
    case Tag::Kind::SizeOpen:
      st.sizes.push_back(tag.size);
      break;
    case Tag::Kind::SizeClose:
      if (!st.sizes.empty()) st.sizes.pop_back();
      break;
  }
}

}  // namespace

std::vector<RichRun> ParseRichText(std::string_view text, Color base, float baseSize) {
  std::vector<RichRun> runs;
  Style st;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    RichRun r;
    r.color = st.colors.empty() ? base : st.colors.back();
    r.size = st.sizes.empty() ? baseSize : st.sizes.back();
    r.bold = st.bold > 0;
    if (!runs.empty() && runs.back().color == r.color && runs.back().size == r.size && runs.back().bold == r.bold) {
      runs.back().text += pending;
    } else {
      r.text = std::move(pending);
      runs.push_back(std::move(r));
    }
    pending.clear();
  };

  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch == '<') {
      size_t limit = std::min(text.size(), i + 1 + kMaxTagLength + 1);
      size_t close = std::string_view::npos;
      for (size_t j = i + 1; j < limit; ++j) {
        if (text[j] == '>') {
          close = j;
          break;
        }
        if (text[j] == '<') break;  // "a < b <b>": the first '<' is text
      }
      if (close != std::string_view::npos) {
        Tag tag;
        if (ParseTag(text.substr(i + 1, close - i - 1), &tag)) {
          flush();  // the text so far keeps the style in force before the tag
          Apply(tag, st);
          i = close + 1;
          continue;
        }
      }
    }
    pending.push_back(ch);
    ++i;
  }
  flush();
  return runs;
}

}  // namespace engine
