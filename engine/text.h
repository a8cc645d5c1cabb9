// Text label: UTF-8 text with rich-text tags, drawn by the backend's text renderer in its rect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/graphic.h"
#include "engine/richtext.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// "center", "left", "right", "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right"
// (also "middle", "middle-left", "upper-left", "lower-right" …); false for anything else.
bool ParseTextAlign(std::string_view text, TextAlign* out);

class Text : public Graphic {
 public:
  float fontSize = 40;  // layout units
  TextAlign alignment = TextAlign::Center;
  bool richText = true;  // false: tags are shown as typed
  bool wrap = true;      // break lines at the rect's width
  bool bold = false;     // the whole label; <b> makes single runs bold
  float lineSpacing = 1;
  Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
  float outlineWidth = 0;          // layout units
  Color shadowColor{0, 0, 0, 0};   // alpha 0: no shadow
  float shadowOffset = 0;          // layout units, downwards

  Text() { raycastTarget = false; }  // a label does not catch taps meant for what lies below it

  const std::string& text() const { return text_; }
  void SetText(std::string text);

  // Runs of the current text and style, parsed once per change of text, base colour or size.
  const std::vector<RichRun>& runs();

  void Draw(platform::DrawList& out, const Placement& where) override;
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

 private:
  std::string text_;
  std::vector<RichRun> runs_;
  bool parsed_ = false;
  Color parsedColor_;
  float parsedSize_ = 0;
  bool parsedRich_ = true;
};

}  // namespace engine
