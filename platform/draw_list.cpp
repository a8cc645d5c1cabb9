// Comparing draw commands, so that unchanged pictures or parts of one are not drawn again.
#include "platform/backend.h"

namespace platform {

// Decides whether two draw lists hold the same commands, by comparing values without drawing. The
// list overload checks the clear value and command count, then compares commands pair by pair, so
// a changed order counts as a difference. For each pair, kind and clip must match before that
// kind's own fields are compared. A drawing field left out here would let its changes go
// unnoticed.
bool SameDrawing(const DrawCmd& a, const DrawCmd& b) {
  if (a.kind != b.kind || a.clip != b.clip) return false;
  switch (a.kind) {
    case DrawCmd::Kind::Sprite: {
      const auto &x = a.sprite, &y = b.sprite;
      return x.image == y.image && x.dst == y.dst && x.rotationDeg == y.rotationDeg && x.tint == y.tint &&
             x.fillH == y.fillH;
    }
    case DrawCmd::Kind::Fill:
      return a.fill.dst == b.fill.dst && a.fill.color == b.fill.color;
    case DrawCmd::Kind::Text: {
      const auto &x = a.text, &y = b.text;
      return x.runs == y.runs && x.box == y.box && x.halign == y.halign && x.valign == y.valign && x.wrap == y.wrap &&
             x.bold == y.bold && x.lineSpacing == y.lineSpacing && x.outline == y.outline &&
             x.outlinePx == y.outlinePx && x.shadow == y.shadow && x.shadowDyPx == y.shadowDyPx && x.alpha == y.alpha;
    }
  }
  return false;
}

bool SameDrawing(const DrawList& a, const DrawList& b) {
  if (a.clear != b.clear || a.cmds.size() != b.cmds.size()) return false;
  for (size_t i = 0; i < a.cmds.size(); ++i)
    if (!SameDrawing(a.cmds[i], b.cmds[i])) return false;
  return true;
}

}  // namespace platform
