// Text label drawing: cached rich-text runs sized to output pixels, alignment mapped to the backend's.
#include "engine/text.h"

#include <array>

#include "engine/layout.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

// Compares exactly, case included, and leaves `out` alone on failure, so a misspelt name in a
// template keeps the label's previous alignment.
bool ParseTextAlign(std::string_view text, TextAlign* out) {
  struct Name {
    std::string_view name;
    TextAlign align;
  };
  // Several spellings share one value: "top", "top-center" and "upper-center" all mean
  // TextAlign::Top.
  static constexpr std::array kNames{
      Name{"center", TextAlign::Center},           Name{"middle", TextAlign::Center},
      Name{"middle-center", TextAlign::Center},    Name{"left", TextAlign::Left},
      Name{"middle-left", TextAlign::Left},        Name{"right", TextAlign::Right},
      Name{"middle-right", TextAlign::Right},      Name{"top", TextAlign::Top},
      Name{"top-center", TextAlign::Top},          Name{"upper-center", TextAlign::Top},
      Name{"bottom", TextAlign::Bottom},           Name{"bottom-center", TextAlign::Bottom},
      Name{"lower-center", TextAlign::Bottom},     Name{"top-left", TextAlign::TopLeft},
      Name{"upper-left", TextAlign::TopLeft},      Name{"top-right", TextAlign::TopRight},
      Name{"upper-right", TextAlign::TopRight},    Name{"bottom-left", TextAlign::BottomLeft},
      Name{"lower-left", TextAlign::BottomLeft},   Name{"bottom-right", TextAlign::BottomRight},
      Name{"lower-right", TextAlign::BottomRight},
  };
  for (const Name& n : kNames) {
    if (n.name == text) {
      *out = n.align;
      return true;
    }
  }
  return false;
}

// Setting the same text again costs neither a parse nor a redraw. Clearing parsed_ is essential,
// because runs() compares colour, size and mode but not the text itself.
void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  parsed_ = false;
  if (World* w = World::Current()) w->MarkDirty();
}

const std::vector<RichRun>& Text::runs() {
  // Runs carry the base colour without its alpha: the label's alpha fades every run alike.
  Color base{color.r, color.g, color.b, 1};
  // The style fields are public and can change without a setter, so the cache is checked against
  // the values it was built from. Changing only the alpha keeps the runs, since `base` always has
  // alpha 1.
  if (parsed_ && parsedColor_ == base && parsedSize_ == fontSize && parsedRich_ == richText) return runs_;
  if (richText) {
    runs_ = ParseRichText(text_, base, fontSize);
  } else {
    runs_.clear();
    // Plain mode yields one run holding the text as typed, or none for an empty label.
    if (!text_.empty()) runs_.push_back({text_, base, fontSize, false});
  }
  parsed_ = true;
  parsedColor_ = base;
  parsedSize_ = fontSize;
  parsedRich_ = richText;
  return runs_;
}

// Fields may be read in any order because parsing waits for the next runs() call, which sees the
// final text, size and richText together.
void Text::Load(const nlohmann::json& fields, TemplateContext& ctx) {
  Graphic::Load(fields, ctx);
  std::string s;
  if (ReadString(fields, "text", &s)) SetText(std::move(s));
  ReadFloat(fields, "fontSize", &fontSize);
  std::string align;
  if (ReadString(fields, "align", &align) && !ParseTextAlign(align, &alignment))
    ctx.Warn("unknown text alignment '" + align + "' (use center, left, top-right, …)");
  ReadBool(fields, "richText", &richText);
  ReadBool(fields, "wrap", &wrap);
  ReadBool(fields, "bold", &bold);
  ReadFloat(fields, "lineSpacing", &lineSpacing);
  ReadColor(fields, "outlineColor", &outlineColor);
  ReadFloat(fields, "outlineWidth", &outlineWidth);
  ReadColor(fields, "shadowColor", &shadowColor);
  ReadFloat(fields, "shadowOffset", &shadowOffset);
}

void Text::Draw(platform::DrawList& out, const Placement& where) {
  // The three alphas multiply: 0.5 for the label, 1 for the tint and 0.5 from the placement give
  // 0.25. The product goes to the command as a whole, not into the run colours.
  float alpha = color.a * stateTint.a * where.alpha;
  // Leaving before EmitCmd keeps an empty or fully transparent label from adding a command to the
  // list.
  if (text_.empty() || alpha <= 0) return;
  const std::vector<RichRun>& rs = runs();
  if (rs.empty()) return;

  auto& cmd = EmitCmd(out, platform::DrawCmd::Kind::Text, where);
  platform::TextCmd& t = cmd.text;
  float ppu = where.pixelsPerUnit;
  // Alpha is 1 here because stateTint.a is already part of `alpha`; using it again would fade the
  // label twice.
  Color tint{stateTint.r, stateTint.g, stateTint.b, 1};
  // Reuses the slot's run buffers: assigning into existing strings does not allocate.
  t.runs.resize(rs.size());
  for (size_t i = 0; i < rs.size(); ++i) {
    t.runs[i].text.assign(rs[i].text);
    // Layout units become output pixels: a size of 40 at 1.5 pixels per unit is drawn at 60.
    t.runs[i].sizePx = rs[i].size * ppu;
    t.runs[i].color = ToColor8(rs[i].color * tint);
    t.runs[i].bold = rs[i].bold;
  }
  t.box = ToRectF(TransformBounds(where.toScreen, where.local));
  using H = platform::HAlign;
  using V = platform::VAlign;
  // Every case sets both axes, since a reused slot may still hold the alignment of an earlier
  // label.
  switch (alignment) {
    case TextAlign::TopLeft:
      t.halign = H::Left, t.valign = V::Top;
      break;
    case TextAlign::Top:
      t.halign = H::Center, t.valign = V::Top;
      break;
    case TextAlign::TopRight:
      t.halign = H::Right, t.valign = V::Top;
      break;
    case TextAlign::Left:
      t.halign = H::Left, t.valign = V::Middle;
      break;
    case TextAlign::Center:
      t.halign = H::Center, t.valign = V::Middle;
      break;
    case TextAlign::Right:
      t.halign = H::Right, t.valign = V::Middle;
      break;
    case TextAlign::BottomLeft:
      t.halign = H::Left, t.valign = V::Bottom;
      break;
    case TextAlign::Bottom:
      t.halign = H::Center, t.valign = V::Bottom;
      break;
    case TextAlign::BottomRight:
      t.halign = H::Right, t.valign = V::Bottom;
      break;
  }
  t.wrap = wrap;
  t.bold = bold;
  t.lineSpacing = lineSpacing;
  t.outline = ToColor8(outlineColor);
  // Outline width and shadow offset scale by the same factor as the font, so they keep their
  // proportion to the letters at any resolution.
  t.outlinePx = outlineWidth * ppu;
  t.shadow = ToColor8(shadowColor);
  t.shadowDyPx = shadowOffset * ppu;
  t.alpha = alpha;
}

}  // namespace engine
