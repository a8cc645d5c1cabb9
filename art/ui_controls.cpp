// Interface controls: buttons, panels, plates, progress bar, player slots, toggles, sliders.
#include <cmath>
#include <numbers>

#include "art/ui_kit.h"

namespace art {

// Builds the interface controls as SVG drawings. Each function opens its own canvas in fixed
// units, lays shapes from back to front (shadow, body, gloss, outline) and ends by moving the
// canvas into Finish(), after which it must not be drawn on. SVG paints later shapes over earlier
// ones, so the order of the calls is the layering. The functions share no state and can be called
// in any order; arguments only choose a variant on an unchanged canvas size, so states can be
// swapped in place. Tracks and their fills are separate sprites with matching coordinates.
SpriteSvg ButtonSprite(Rgb base, ButtonLook look) {
  Svg s(560, 180);
  GlossyButton(s, 10, 6, 540, 160, 70, base, look);
  return std::move(s).Finish();
}

SpriteSvg RoundButtonSprite(bool pressed) {
  // A glossy blue orb with a darker base ring; pressed sinks it and dims the gloss.
  Svg s(170, 170);
  const Rgb base = Hex(0x3a9cf5);
  // Only the face and its gloss follow cy; the shadow and base ring stay put. The base ends at 88
  // + 74 = 162 and the face at 80 + 72 = 152, so 10 units of base show below it, or 6 when
  // pressed.
  const double cx = 85, cy = pressed ? 84 : 80, r = 72;
  s.Circle(85, 94, 76, Fill(Hex(0x0d2347), pressed ? 0.2 : 0.3));
  s.Circle(85, 88, 74, Fill(Darken(base, 0.35)));
  std::string face =
      s.Linear(0, cy - r, 0, cy + r, {{0, Lighten(base, pressed ? 0.2 : 0.4)}, {0.55, base}, {1, Darken(base, 0.15)}});
  s.Circle(cx, cy, r, Fill(face));
  // Light bounced from below: centred 50.4 units under the middle and fading to zero alpha, so
  // filling the whole face circle with it leaves no visible edge.
  std::string bounce = s.Radial(cx, cy + r * 0.7, r * 0.8, {{0, Lighten(base, 0.55), 0.6}, {1, base, 0}});
  s.Circle(cx, cy, r, Fill(bounce));
  std::string gloss = s.Linear(0, cy - r + 6, 0, cy, {{0, kWhite, pressed ? 0.45 : 0.8}, {1, kWhite, 0.05}});
  s.Ellipse(cx, cy - r * 0.45, r * 0.68, r * 0.42, Fill(gloss));
  s.Circle(cx, cy, r - 2.5, NoFill() + Stroke(kWhite, 4, 0.55));
  s.Circle(cx, cy, r, NoFill() + Stroke(Darken(base, 0.45), 3, 0.5));
  // The rotation names the ellipse's own centre; without it SVG would turn the highlight about the
  // canvas origin and carry it off the orb.
  s.Ellipse(cx - r * 0.42, cy - r * 0.42, 10, 6,
            Fill(kWhite, 0.9) + " transform=\"rotate(-40 " + Num(cx - r * 0.42) + ' ' + Num(cy - r * 0.42) + ")\"");
  return std::move(s).Finish();
}

SpriteSvg PropButtonSprite(ButtonLook look) {
  Svg s(260, 260);
  Rgb base = look == ButtonLook::Disabled ? Hex(0xb4bfcd) : Hex(0x7cc6ff);
  bool pressed = look == ButtonLook::Pressed;
  // The press adds dy to the top of a layer and takes it off the height, so bottoms stay fixed:
  // the rim ends at 10 + 226 = 236 at rest and at 18 + 218 = 236 when pressed. A new layer of the
  // face needs both halves of that adjustment.
  double dy = pressed ? 8 : 0;
  SoftShadow(s, 18, 34, 224, 214, 60, Hex(0x143a6b), pressed ? 0.2 : 0.3, 10);
  s.Rect(12, 20, 236, 226, 62, Fill(Darken(base, 0.3)));
  std::string rim = s.Linear(0, 10 + dy, 0, 236 + dy, {{0, Lighten(base, 0.55)}, {1, base}});
  s.Rect(12, 10 + dy, 236, 226 - dy, 62, Fill(rim));
  std::string face = s.Radial(130, 100 + dy, 150, {{0, kWhite}, {0.7, Hex(0xeaf6ff)}, {1, Lighten(base, 0.6)}});
  s.Rect(30, 28 + dy, 200, 190 - dy, 46, Fill(face));
  s.Rect(30, 28 + dy, 200, 190 - dy, 46, NoFill() + Stroke(Darken(base, 0.05), 3, 0.6));
  // Inset by half the 5-unit stroke, so the line's outer edge falls on the rim's own edge: 14.5 -
  // 2.5 = 12.
  s.Rect(14.5, 12.5 + dy, 231, 221 - dy, 60, NoFill() + Stroke(kWhite, 5, 0.7));
  s.Path(PathData().M(40, 110 + dy).L(40, 76 + dy).A(36, 36, 0, false, true, 76, 40 + dy).L(150, 40 + dy),
         NoFill() + Stroke(kWhite, 8, 0.9) + RoundJoin());
  // Laid last so it greys every layer, from the rim's top at 10 to the base's bottom at 246. It
  // needs no dy, because a disabled button is never the pressed one.
  if (look == ButtonLook::Disabled) s.Rect(12, 10, 236, 236, 62, Fill(Hex(0x9aa6b8), 0.35));
  return std::move(s).Finish();
}

SpriteSvg PanelSprite() {
  Svg s(1240, 1600);
  FrostPanel(s, 30, 40, 1180, 1520, 90);
  return std::move(s).Finish();
}

SpriteSvg DialogSprite() {
  Svg s(1160, 860);
  // The panel starts at 96 to leave room for the ribbon, which spans 20 to 150 and so overlaps the
  // panel's top edge by 54 units.
  FrostPanel(s, 30, 96, 1100, 730, 80, false);
  // Title ribbon across the top, for the dialog's title text.
  Rgb ribbon = Hex(0x3a9cf5);
  PathData tails;
  for (int sd = -1; sd <= 1; sd += 2) {
    // sd mirrors the tail about the canvas middle, 580. On the left the tail runs from 200 out to
    // 110 with its notch at 150, exactly where the ribbon's edge falls; the ribbon is drawn later
    // and hides the inner end.
    double ex = 580 + sd * 470, ix = 580 + sd * 380;
    PathData t;
    t.M(ix, 70).L(ex, 70).L(ex - sd * 40, 120).L(ex, 170).L(ix, 170).Z();
    s.Path(t, Fill(Darken(ribbon, 0.3)));
  }
  SoftShadow(s, 160, 40, 840, 130, 40, Hex(0x143a6b), 0.25, 6);
  std::string rg = s.Linear(0, 20, 0, 150, {{0, Lighten(ribbon, 0.35)}, {0.55, ribbon}, {1, Darken(ribbon, 0.12)}});
  s.Rect(150, 20, 860, 130, 44, Fill(rg));
  s.Rect(153, 23, 854, 124, 41, NoFill() + Stroke(kWhite, 5, 0.6));
  std::string gl = s.Linear(0, 28, 0, 80, {{0, kWhite, 0.6}, {1, kWhite, 0.05}});
  s.Rect(190, 28, 780, 50, 25, Fill(gl));
  // Snowflakes pinned on the ribbon's ends.
  for (int sd = -1; sd <= 1; sd += 2) Glyph(s, SnowflakePath(580 + sd * 370, 85, 26), 7, kWhite, 3);
  return std::move(s).Finish();
}

SpriteSvg PanelSmallSprite() {
  Svg s(1000, 560);
  FrostPanel(s, 24, 30, 952, 500, 70);
  return std::move(s).Finish();
}

SpriteSvg PlateSprite() {
  Svg s(480, 120);
  s.Rect(6, 12, 468, 100, 50, Fill(Hex(0x0d2347), 0.25));
  // Shadow and plate are both translucent, so the shadow also darkens the plate where they
  // overlap, and whatever lies behind shows through. The radius of 50 is half the height, which
  // makes the ends full half circles.
  s.Rect(6, 6, 468, 100, 50, Fill(Hex(0x17315e), 0.45));
  s.Rect(8, 8, 464, 96, 48, NoFill() + Stroke(kWhite, 4, 0.45));
  std::string gl = s.Linear(0, 10, 0, 50, {{0, kWhite, 0.3}, {1, kWhite, 0}});
  s.Rect(30, 12, 420, 40, 20, Fill(gl));
  return std::move(s).Finish();
}

SpriteSvg ScorePlateSprite() {
  Svg s(600, 150);
  SoftShadow(s, 14, 22, 572, 116, 58, Hex(0x0d2347), 0.3, 8);
  std::string rim = s.Linear(0, 8, 0, 136, {{0, Hex(0xc9ecff)}, {1, Hex(0x5fa8e8)}});
  s.Rect(10, 8, 580, 128, 64, Fill(rim));
  std::string face = s.Linear(0, 20, 0, 124, {{0, Hex(0x2f6fc4)}, {1, Hex(0x1b4b94)}});
  s.Rect(22, 20, 556, 104, 52, Fill(face));
  std::string gl = s.Linear(0, 22, 0, 70, {{0, kWhite, 0.35}, {1, kWhite, 0}});
  s.Rect(50, 24, 500, 44, 22, Fill(gl));
  s.Rect(12.5, 10.5, 575, 123, 62, NoFill() + Stroke(kWhite, 4, 0.7));
  // Star medallion on the left end.
  s.Circle(72, 72, 44, Fill(Hex(0xffb81f)));
  std::string mg = s.Linear(0, 30, 0, 114, {{0, Hex(0xfff1a0)}, {1, Hex(0xffb81f)}});
  s.Circle(72, 70, 40, Fill(mg) + Stroke(Hex(0xd99000), 3));
  s.Path(StarPath(72, 72, 26, 12, 5), Fill(kWhite) + Stroke(Hex(0xe08a00), 2.5) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg BoardPanelSprite() {
  // Sized for a 5 x 9 board of 250-unit cells with 10 units between them and a 30-unit margin.
  const int cols = 5, rows = 9, cell = 250, gap = 10, margin = 30;
  // Gaps lie only between cells, hence the - 1. The width is 5 * 250 + 4 * 10 + 60 = 1350 and the
  // height 9 * 250 + 8 * 10 + 60 = 2390. Blocks laid over the panel must use the same cell, gap
  // and margin to land in its wells.
  const int w = cols * cell + (cols - 1) * gap + 2 * margin, h = rows * cell + (rows - 1) * gap + 2 * margin;
  Svg s(w, h);
  s.Rect(0, 8, w, h - 8, 70, Fill(Hex(0x0d2347), 0.18));
  std::string glass = s.Linear(0, 0, 0, h, {{0, Hex(0xd8efff), 0.42}, {1, Hex(0xa8d4f5), 0.32}});
  // The glass stops 8 units above the canvas bottom, leaving that strip for the shadow; the
  // outlines below allow for the same 8.
  s.Rect(0, 0, w, h - 8, 70, Fill(glass));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      s.Rect(margin + x * (cell + gap) + 6, margin + y * (cell + gap) + 6, cell - 12, cell - 12, 50,
             Fill(Hex(0x2d6ab8), 0.12));
  s.Rect(3, 3, w - 6, h - 14, 67, NoFill() + Stroke(kWhite, 6, 0.8));
  s.Rect(12, 12, w - 24, h - 32, 60, NoFill() + Stroke(Hex(0x7fc0ef), 3, 0.5));
  return std::move(s).Finish();
}

SpriteSvg VeilSprite() {
  Svg s(64, 64);
  // One flat colour with square corners, so the small tile can be stretched to any size without
  // showing distortion.
  s.Rect(0, 0, 64, 64, 0, Fill(Hex(0x0b1630), 0.6));
  return std::move(s).Finish();
}

SpriteSvg ProgressTrackSprite() {
  Svg s(760, 64);
  s.Rect(2, 4, 756, 58, 29, Fill(Hex(0x0d2347), 0.25));
  s.Rect(2, 2, 756, 58, 29, Fill(Hex(0x17315e), 0.55));
  s.Rect(2, 2, 756, 58, 29, NoFill() + Stroke(kWhite, 4, 0.85));
  std::string in = s.Linear(0, 8, 0, 30, {{0, Hex(0x000000), 0.25}, {1, Hex(0x000000), 0}});
  s.Rect(8, 8, 744, 24, 12, Fill(in));
  return std::move(s).Finish();
}

SpriteSvg ProgressFillSprite() {
  Svg s(760, 64);
  std::string g = s.Linear(0, 8, 0, 56, {{0, Hex(0xa8f6ff)}, {0.45, Hex(0x4fd2ff)}, {1, Hex(0x2a8cf0)}});
  // The canvas matches the track's, and the bar lies 6 units inside the track's 2 to 758 by 2 to
  // 60. Draw both at the same place and scale to keep that border even.
  s.Rect(8, 8, 744, 46, 23, Fill(g));
  // Candy stripes, then the gloss line.
  for (int x = -20; x < 760; x += 56) {
    PathData p;
    p.M(x + 14, 52).L(x + 38, 10).L(x + 56, 10).L(x + 32, 52).Z();
    // Nothing clips the stripes, so those that would cross the rounded ends are skipped. x = -20
    // fails the first test; the stripes kept run from x = 36 (50 to 92) to x = 652 (666 to 708),
    // clear of the caps, which begin at 31 and 729.
    if (x + 14 > 12 && x + 56 < 748) s.Path(p, Fill(kWhite, 0.16));
  }
  std::string gl = s.Linear(0, 10, 0, 30, {{0, kWhite, 0.75}, {1, kWhite, 0.05}});
  s.Rect(22, 12, 716, 16, 8, Fill(gl));
  s.Rect(8, 8, 744, 46, 23, NoFill() + Stroke(Hex(0x1d6fd1), 2.5, 0.6));
  return std::move(s).Finish();
}

SpriteSvg ProgressFlagSprite() {
  Svg s(110, 150);
  // The pole stands at x = 30, not in the middle of the canvas, and its foot is at y = 140; that
  // is the point to set on the bar.
  s.Ellipse(30, 140, 20, 6, Fill(Hex(0x0d2347), 0.3));
  std::string pole = s.Linear(22, 0, 38, 0, {{0, Hex(0xfff3c4)}, {1, Hex(0xd99000)}});
  s.Rect(24, 18, 12, 122, 6, Fill(pole));
  s.Circle(30, 16, 11, Fill(Hex(0xffd23f)) + Stroke(Hex(0xd99000), 3));
  std::string cloth = s.Linear(36, 24, 104, 84, {{0, Hex(0xff7a8f)}, {1, Hex(0xe8365a)}});
  PathData f;
  f.M(36, 26).C(60, 18, 80, 36, 104, 28).L(96, 56).L(104, 84).C(80, 92, 60, 74, 36, 82).Z();
  s.Path(f, Fill(cloth) + Stroke(Hex(0xb81f44), 3) + RoundJoin());
  s.Path(StarPath(66, 54, 15, 7, 5), Fill(kWhite));
  s.Path(PathData().M(40, 34).C(60, 26, 78, 42, 98, 34), NoFill() + Stroke(kWhite, 4, 0.5) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg SlotFrameSprite() {
  // Put the avatar at 88 % of this size, centred; the ring covers its edge.
  Svg s(200, 200);
  s.Circle(100, 104, 96, NoFill() + Stroke(Hex(0x0d2347), 10, 0.25));
  std::string ring = s.Linear(0, 4, 0, 196, {{0, Hex(0xe6f6ff)}, {0.5, Hex(0x8fd0fb)}, {1, Hex(0x3f8fe0)}});
  // A 14-unit stroke on radius 92 covers 85 to 99. An avatar at 88 % has radius 88, so its rim is
  // tucked 3 units under the ring and no gap shows.
  s.Circle(100, 100, 92, NoFill() + Stroke(ring, 14));
  s.Circle(100, 100, 98.5, NoFill() + Stroke(kWhite, 3, 0.8));
  s.Circle(100, 100, 85, NoFill() + Stroke(Hex(0x2d6ab8), 2, 0.5));
  // A gleam about 79 units from the centre, inside the ring's inner radius of 85, so it falls on
  // the avatar like a reflection on glass.
  s.Path(PathData().M(22, 90).A(78, 78, 0, false, true, 80, 23), NoFill() + Stroke(kWhite, 5, 0.85) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg SlotEmptySprite() {
  Svg s(200, 200);
  std::string bg = s.Linear(0, 0, 0, 200, {{0, Hex(0xd5e3f3)}, {1, Hex(0xa9bcd6)}});
  s.Circle(100, 100, 96, Fill(bg));
  // The head ends at y = 116 and the shoulders start at 122. Both are translucent, so letting them
  // overlap would show a brighter patch.
  s.Circle(100, 84, 32, Fill(kWhite, 0.75));
  PathData body;
  body.M(42, 172).C(46, 130, 74, 122, 100, 122).C(126, 122, 154, 130, 158, 172).Q(100, 196, 42, 172).Z();
  s.Path(body, Fill(kWhite, 0.75));
  return std::move(s).Finish();
}

SpriteSvg LostMarkerSprite() {
  // Laid over an eliminated player's avatar: the disc greys out, a red cross marks the slot.
  Svg s(200, 200);
  s.Circle(100, 100, 92, Fill(Hex(0x2a3246), 0.6));
  PathData x;
  // Both bars belong to one path, so the translucent shadow stroke is painted once and does not
  // darken where they cross. The white stroke of 34 under the red one of 22 leaves a 6-unit
  // border.
  x.M(62, 62).L(138, 138).M(138, 62).L(62, 138);
  s.Path(x, NoFill() + Stroke(Hex(0x5a0f1e), 30, 0.35) + RoundJoin() + Transform(0, 5));
  s.Path(x, NoFill() + Stroke(kWhite, 34) + RoundJoin());
  std::string red = s.Linear(0, 60, 0, 140, {{0, Hex(0xff7a8f)}, {1, Hex(0xe02650)}});
  s.Path(x, NoFill() + Stroke(red, 22) + RoundJoin());
  s.Path(PathData().M(66, 62).L(90, 86), NoFill() + Stroke(kWhite, 5, 0.6) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg ToggleSprite(bool on) {
  Svg s(220, 124);
  s.Rect(8, 14, 204, 104, 52, Fill(Hex(0x0d2347), 0.2));
  std::string track = on ? s.Linear(0, 10, 0, 110, {{0, Hex(0x7ee7a2)}, {1, Hex(0x1fb25e)}})
                         : s.Linear(0, 10, 0, 110, {{0, Hex(0xc9d2de)}, {1, Hex(0x94a1b4)}});
  s.Rect(8, 8, 204, 104, 52, Fill(track));
  std::string in = s.Linear(0, 12, 0, 40, {{0, kBlack, 0.2}, {1, kBlack, 0}});
  s.Rect(14, 12, 192, 30, 15, Fill(in));
  s.Rect(9.5, 9.5, 201, 101, 50, NoFill() + Stroke(kWhite, 3, 0.6));
  // The two positions mirror each other about x = 110. With radius 44 the knob covers 116 to 204
  // or 16 to 104, keeping 8 units from the track's end either way.
  double kx = on ? 160 : 60;
  s.Circle(kx, 66, 44, Fill(Hex(0x0d2347), 0.25));
  std::string knob = s.Linear(0, 18, 0, 104, {{0, kWhite}, {1, Hex(0xdce8f4)}});
  s.Circle(kx, 60, 44, Fill(knob) + Stroke(Hex(0xb8c8da), 2));
  s.Ellipse(kx - 12, 44, 16, 9, Fill(kWhite));
  return std::move(s).Finish();
}

SpriteSvg CheckboxSprite(bool on) {
  Svg s(110, 110);
  s.Rect(8, 12, 94, 94, 26, Fill(Hex(0x0d2347), 0.2));
  std::string face = on ? s.Linear(0, 6, 0, 100, {{0, Hex(0x7ee7a2)}, {1, Hex(0x1fb25e)}})
                        : s.Linear(0, 6, 0, 100, {{0, kWhite}, {1, Hex(0xe1eef9)}});
  s.Rect(8, 6, 94, 94, 26, Fill(face) + Stroke(on ? Hex(0x15934c) : Hex(0x8fbfe8), 4));
  s.Rect(12, 10, 86, 86, 22, NoFill() + Stroke(kWhite, 3, 0.6));
  if (on) Glyph(s, PathData().M(32, 56).L(48, 72).L(78, 36).str(), 13, kWhite, 3);
  return std::move(s).Finish();
}

SpriteSvg SliderTrackSprite() {
  Svg s(900, 56);
  s.Rect(4, 6, 892, 46, 23, Fill(Hex(0x17315e), 0.35));
  s.Rect(4, 4, 892, 46, 23, Fill(Hex(0xc6d8ea)));
  std::string in = s.Linear(0, 6, 0, 28, {{0, Hex(0x4f6e94), 0.35}, {1, Hex(0x4f6e94), 0}});
  s.Rect(8, 7, 884, 22, 11, Fill(in));
  s.Rect(5.5, 5.5, 889, 43, 21.5, NoFill() + Stroke(kWhite, 3, 0.8));
  return std::move(s).Finish();
}

SpriteSvg SliderFillSprite() {
  Svg s(900, 56);
  std::string g = s.Linear(0, 6, 0, 50, {{0, Hex(0xa8f6ff)}, {0.5, Hex(0x4fc3ff)}, {1, Hex(0x2a7ce8)}});
  // Lies 4 units inside the slider track on an equal 900 x 56 canvas, so the two line up when
  // drawn at the same place.
  s.Rect(8, 8, 884, 38, 19, Fill(g));
  std::string gl = s.Linear(0, 10, 0, 26, {{0, kWhite, 0.7}, {1, kWhite, 0.05}});
  s.Rect(20, 10, 860, 13, 6.5, Fill(gl));
  return std::move(s).Finish();
}

SpriteSvg SliderKnobSprite() {
  Svg s(120, 120);
  // Only the shadow is off centre. The knob itself is centred at 60, 60, so placing the sprite by
  // its middle puts the knob exactly on the value.
  s.Circle(60, 66, 50, Fill(Hex(0x0d2347), 0.3));
  std::string rim = s.Linear(0, 10, 0, 110, {{0, Hex(0xc9ecff)}, {1, Hex(0x3f8fe0)}});
  s.Circle(60, 60, 50, Fill(rim));
  std::string face = s.Linear(0, 20, 0, 100, {{0, kWhite}, {1, Hex(0xe3f1fc)}});
  s.Circle(60, 60, 40, Fill(face));
  Glyph(s, SnowflakePath(60, 60, 24), 6, Hex(0x5aa8ec), 0);
  s.Ellipse(46, 36, 14, 7, Fill(kWhite, 0.9) + " transform=\"rotate(-30 46 36)\"");
  return std::move(s).Finish();
}

SpriteSvg SpinnerSprite() {
  // Twelve beads fading round the ring; the screen turns the sprite to animate it.
  Svg s(160, 160);
  for (int i = 0; i < 12; ++i) {
    // Taking off 90 degrees puts bead 0 at the top, (80, 22). SVG's y axis points down, so growing
    // angles run clockwise and the brightest bead leads; a clockwise turn makes the faint ones
    // trail.
    double a = (i * 30 - 90) * std::numbers::pi / 180;
    double r = 9 + i * 0.5;
    // Dividing by 11, the last index, takes the alpha from 0.15 to exactly 1. The widest bead
    // reaches 58 + 14.5 = 72.5 from the centre, inside the canvas's 80.
    s.Circle(80 + 58 * std::cos(a), 80 + 58 * std::sin(a), r, Fill(kWhite, 0.15 + 0.85 * i / 11.0));
  }
  return std::move(s).Finish();
}

}  // namespace art
