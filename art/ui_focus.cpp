// Marks of play without a mouse and of the look before a tap: the focus brackets around a button,
// the board's cursor, and the glow over the blocks a tap would break.
#include "art/ui_kit.h"

namespace art {

namespace {
constexpr Rgb kCursorGold = Hex(0xffd95a);
}  // namespace

// One corner of the focus brackets: the top-left one; the others are it turned by 90° steps.
SpriteSvg FocusCornerSprite() {
  Svg s(64, 64);
  PathData arm;
  arm.M(10, 54).L(10, 18).Q(10, 10, 18, 10).L(54, 10);
  s.Path(arm, NoFill() + Stroke(kInk, 18, 0.45) + RoundJoin());
  s.Path(arm, NoFill() + Stroke(kCursorGold, 11) + RoundJoin());
  s.Path(PathData().M(12, 40).L(12, 19).Q(12, 12, 19, 12).L(40, 12), NoFill() + Stroke(kWhite, 3.5, 0.9) + RoundJoin());
  return std::move(s).Finish();
}

// The board's cursor, drawn a little larger than a block so that it frames it in the gap around it:
// a navy edge, a thick white band and a gold core, which read on every block colour and on the tray.
SpriteSvg CursorRingSprite() {
  Svg s(250, 250);
  s.Rect(12, 12, 226, 226, 44, NoFill() + Stroke(kInk, 24, 0.9));
  s.Rect(12, 12, 226, 226, 44, NoFill() + Stroke(kCursorGold, 15));
  s.Rect(12, 12, 226, 226, 44, NoFill() + Stroke(kWhite, 5));
  // A gleam on the top-left corner, so the frame reads as glass like the blocks.
  s.Path(PathData().M(8, 80).L(8, 54).Q(8, 8, 54, 8).L(80, 8), NoFill() + Stroke(kWhite, 5, 0.9) + RoundJoin());
  return std::move(s).Finish();
}

// Over each block of the group a tap would break: frost light from the rim inwards and a white edge.
SpriteSvg CellGlowSprite() {
  Svg s(250, 250);
  std::string glow = s.Radial(125, 125, 125, {{0, kWhite, 0.12}, {0.6, kWhite, 0.22}, {1, kWhite, 0.7}});
  s.Rect(6, 6, 238, 238, 44, Fill(glow));
  s.Rect(8, 8, 234, 234, 42, NoFill() + Stroke(kWhite, 10));
  s.Rect(3, 3, 244, 244, 47, NoFill() + Stroke(kIceBlue, 5));
  return std::move(s).Finish();
}

}  // namespace art
