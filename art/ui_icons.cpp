// Interface icons: glyphs for round buttons, the three prop icons, trophies, theme badges.
#include <cmath>
#include <numbers>

#include "art/ice_block.h"
#include "art/ui_kit.h"

namespace art {

namespace {
// Draws the interface icons as SVG. Helpers in the unnamed namespace build outlines that several
// icons reuse, or paint shared parts straight onto a canvas they are given; the public functions
// open a canvas, place those parts from back to front and move the canvas into Finish(), which
// ends its use. Raised shapes come from painting one outline several times: an offset dark copy, a
// wide edge, then a narrower or filled face. No state outlives a call, so the icons can be built
// in any order. Angles are kept in degrees and turned into radians with the factor here.
constexpr double kRad = std::numbers::pi / 180;

// Walks the teeth in order of rising angle and joins all corners with straight lines. Expects at
// least one tooth, and hole smaller than inner so that the opening stays within the body.
std::string GearPath(double cx, double cy, double outer, double inner, double hole, int teeth) {
  PathData p;
  const double step = 360.0 / teeth;
  for (int i = 0; i < teeth; ++i) {
    double a = i * step;
    // A tooth: flat top spanning 30 % of the step, flanks down to the root circle.
    double pts[4][2] = {
        {a - step * 0.28, inner}, {a - step * 0.15, outer}, {a + step * 0.15, outer}, {a + step * 0.28, inner}};
    for (int j = 0; j < 4; ++j) {
      double x = cx + pts[j][1] * std::cos(pts[j][0] * kRad), y = cy + pts[j][1] * std::sin(pts[j][0] * kRad);
      // Only the very first corner starts the outline. A move for each tooth would break the gear
      // into separate pieces.
      if (i == 0 && j == 0)
        p.M(x, y);
      else
        p.L(x, y);
    }
  }
  p.Z();
  // The hole takes two half circles, because an SVG arc that ends where it starts draws nothing.
  // It runs against the direction of the teeth, so SVG's default nonzero fill rule leaves it open.
  p.M(cx + hole, cy).A(hole, hole, 0, true, false, cx - hole, cy).A(hole, hole, 0, true, false, cx + hole, cy).Z();
  return p.str();
}

// Head and shoulders in one path, centred on cx and 76 * scale tall from top. At scale 1.3 and top
// 22 the head's radius is 22.1, the shoulders start at 74 and the figure ends at 120.8, within a
// 140-unit canvas.
std::string PersonPath(double cx, double top, double scale) {
  PathData p;
  double r = 17 * scale;
  double hy = top + r;
  p.M(cx + r, hy).A(r, r, 0, true, false, cx - r, hy).A(r, r, 0, true, false, cx + r, hy).Z();
  // The 6 * scale is the gap between head and shoulders; it grows with the figure, so the
  // proportions hold at any scale.
  double by = hy + r + 6 * scale, bw = 30 * scale, bh = 36 * scale;
  p.M(cx - bw, by + bh)
      .C(cx - bw, by + 6 * scale, cx - bw * 0.5, by, cx, by)
      .C(cx + bw * 0.5, by, cx + bw, by + 6 * scale, cx + bw, by + bh)
      .Z();
  return p.str();
}

void Notes(Svg& s, Rgb c) {
  // Stems and beam.
  s.Path(PathData().M(52, 104).L(52, 40).L(110, 28).L(110, 92).str(),
         NoFill() + Stroke(Hex(0x1d3a66), 10, 0.3) + RoundJoin() + Transform(0, 5));
  s.Path(PathData().M(52, 104).L(52, 40).L(110, 28).L(110, 92).str(), NoFill() + Stroke(c, 10) + RoundJoin());
  // Each note head is centred 12 units left of its stem's foot and 2 below it. Being 17 wide to
  // each side, it covers the foot.
  for (auto [x, y] : {std::pair{40.0, 106.0}, std::pair{98.0, 94.0}}) {
    std::string rot = " transform=\"rotate(-20 " + Num(x) + ' ' + Num(y) + ")\"";
    s.Ellipse(x, y + 5, 17, 13, Fill(Hex(0x1d3a66), 0.3) + rot);
    s.Ellipse(x, y, 17, 13, Fill(c) + rot);
  }
}

// Paints over what is already on the canvas, so call it last. The white line of 16 under the red
// one of 9 leaves a 3.5-unit border on both sides.
void Slash(Svg& s) {
  s.Line(26, 26, 114, 114, Stroke(Hex(0x5a0f1e), 14, 0.3) + RoundJoin() + Transform(0, 4));
  s.Line(26, 26, 114, 114, Stroke(kWhite, 16) + RoundJoin());
  s.Line(26, 26, 114, 114, Stroke(Hex(0xff4d6d), 9) + RoundJoin());
}

}  // namespace

SpriteSvg IconCloseSprite() {
  Svg s(120, 120);
  Glyph(s, PathData().M(34, 34).L(86, 86).M(86, 34).L(34, 86).str(), 18);
  return std::move(s).Finish();
}

SpriteSvg IconBackSprite() {
  Svg s(120, 120);
  Glyph(s, PathData().M(72, 28).L(40, 60).L(72, 92).str(), 18);
  return std::move(s).Finish();
}

SpriteSvg IconPauseSprite() {
  Svg s(120, 120);
  Glyph(s, PathData().M(43, 32).L(43, 88).M(77, 32).L(77, 88).str(), 20);
  return std::move(s).Finish();
}

SpriteSvg IconPlaySprite() {
  // A play triangle with rounded corners, its weight centred a little right of its box's middle,
  // as the eye expects of a triangle pointing right.
  Svg s(140, 140);
  Glyph(s,
        PathData().M(48, 30).Q(40, 26, 40, 36).L(40, 104).Q(40, 114, 48, 110).L(108, 76).Q(116, 70, 108, 64).Z().str());
  return std::move(s).Finish();
}

SpriteSvg IconSettingsSprite() {
  Svg s(140, 140);
  Glyph(s, GearPath(70, 70, 56, 42, 18, 8));
  return std::move(s).Finish();
}

SpriteSvg IconMusicSprite(bool on) {
  Svg s(140, 140);
  Notes(s, kWhite);
  if (!on) Slash(s);
  return std::move(s).Finish();
}

SpriteSvg IconSoundSprite(bool on) {
  Svg s(140, 140);
  Glyph(s, PathData().M(22, 54).L(44, 54).L(72, 28).L(72, 112).L(44, 86).L(22, 86).Z().str());
  if (on) {
    Glyph(s, PathData().M(88, 52).Q(98, 70, 88, 88).str(), 10);
    Glyph(s, PathData().M(102, 36).Q(124, 70, 102, 104).str(), 10);
  } else {
    // When off, a cross takes the place of the waves and the speaker keeps its position, so
    // switching does not make the icon jump.
    Glyph(s, PathData().M(88, 52).L(120, 88).M(120, 52).L(88, 88).str(), 11);
  }
  return std::move(s).Finish();
}

SpriteSvg IconRainbowSprite() {
  // "A row of rainbow blocks": three wildcard blocks side by side under a small rainbow arc.
  Svg s(200, 200);
  // The result is dereferenced at once, so the tone table must contain "rainbow".
  const Tone& rainbow = *FindTone("rainbow");
  for (size_t i = 0; i < 4; ++i) {
    // The radii are 78, 67, 56 and 45. The step equals the 11-unit stroke, so the bands touch
    // without a gap; change both together.
    double r = 78 - i * 11.0;
    s.Path(PathData().M(100 - r, 92).A(r, r, 0, false, true, 100 + r, 92).str(),
           NoFill() + Stroke(kSpectrum[i * 2], 11) + " stroke-linecap=\"round\"");
  }
  s.Path(PathData().M(22, 92).A(78, 78, 0, false, true, 178, 92).str(), NoFill() + Stroke(kWhite, 3, 0.7));
  // The blocks are drawn after the arcs so that they cover the arcs' feet at y = 92.
  DrawIceBlock(s, rainbow, 4, 92, 68, false);
  DrawIceBlock(s, rainbow, 66, 86, 68, false);
  DrawIceBlock(s, rainbow, 128, 92, 68, false);
  return std::move(s).Finish();
}

SpriteSvg IconHammerSprite() {
  // An ice hammer: a wooden handle and a crystal head, swung to the upper left.
  Svg s(200, 200);
  // Everything up to End() is laid out as an upright hammer and turned 35 degrees to the left
  // about the canvas middle. The handle's foot at (100, 194), for example, lands near (154, 177).
  // Shadow offsets inside the group turn with it.
  s.Group(" transform=\"rotate(-35 100 100)\"");
  s.Rect(88, 78, 24, 118, 12, Fill(Hex(0x5a2d14), 0.3) + Transform(0, 5));
  std::string wood = s.Linear(88, 0, 112, 0, {{0, Hex(0xd99a5c)}, {0.5, Hex(0xb8733a)}, {1, Hex(0x8a4f22)}});
  s.Rect(88, 78, 24, 116, 12, Fill(wood) + Stroke(Hex(0x6e3a14), 3));
  s.Rect(86, 160, 28, 12, 5, Fill(Hex(0x6e3a14)));
  s.Line(96, 92, 96, 150, Stroke(kWhite, 4, 0.35) + RoundJoin());
  // Head.
  s.Rect(30, 28, 140, 70, 22, Fill(Hex(0x143a6b), 0.25) + Transform(0, 6));
  std::string ice = s.Linear(0, 28, 0, 98, {{0, Hex(0xe6f8ff)}, {0.5, Hex(0x8fd6ff)}, {1, Hex(0x3f98e8)}});
  s.Rect(30, 28, 140, 70, 22, Fill(ice) + Stroke(Hex(0x2d78c8), 3.5));
  s.Rect(40, 36, 120, 54, 16, NoFill() + Stroke(kWhite, 3, 0.6));
  s.Path(PathData().M(44, 60).L(44, 50).Q(44, 40, 56, 40).L(120, 40).str(),
         NoFill() + Stroke(kWhite, 7, 0.9) + RoundJoin());
  s.Path(PathData().M(120, 64).L(108, 84).L(130, 90).str(), NoFill() + Stroke(kWhite, 3, 0.7) + RoundJoin());
  // The binding is drawn over the head and stands out 2 units above and below it, as if wrapped
  // round.
  s.Rect(84, 26, 32, 74, 8, Fill(Hex(0xb8733a)) + Stroke(Hex(0x6e3a14), 3));
  s.End();
  // Impact sparks.
  s.Path(StarPath(160, 150, 18, 5, 4, 0), Fill(kWhite));
  s.Path(StarPath(180, 118, 10, 3, 4, 0), Fill(kWhite, 0.85));
  s.Path(StarPath(28, 160, 9, 3, 4, 0), Fill(kWhite, 0.7));
  return std::move(s).Finish();
}

SpriteSvg IconShuffleSprite() {
  // Two arrows that swap places, one warm and one cool.
  Svg s(200, 200);
  // Paints one arrow whose head points along dirDeg near (hx, hy). The vector (bx, by) points back
  // along the shaft and (nx, ny) across it. For direction 0 at (168, 56) the tip is (176, 56) and
  // the rear corners are (134, 30) and (134, 82).
  auto arrow = [&](const PathData& body, double hx, double hy, double dirDeg, Rgb c) {
    PathData head;
    double a = dirDeg * kRad;
    double bx = -std::cos(a), by = -std::sin(a), nx = -by, ny = bx;
    head.M(hx + std::cos(a) * 8, hy + std::sin(a) * 8);
    head.L(hx + bx * 34 + nx * 26, hy + by * 34 + ny * 26).L(hx + bx * 34 - nx * 26, hy + by * 34 - ny * 26).Z();
    // Shadow, white edge, then colour, with shaft and head both painted in each pass. Finishing
    // one part before the other would leave a white line where they join. The widths 32 against 20
    // and 16 against 4 both give a 6-unit edge.
    for (int pass = 0; pass < 3; ++pass) {
      Rgb col = pass == 0 ? Hex(0x1d3a66) : (pass == 1 ? kWhite : c);
      double w = pass == 2 ? 20 : 32;
      double alpha = pass == 0 ? 0.3 : 1;
      std::string shift = pass == 0 ? Transform(0, 6) : "";
      s.Path(body, NoFill() + Stroke(col, w, alpha) + " stroke-linecap=\"round\"" + shift);
      s.Path(head, Fill(col, alpha) + Stroke(col, pass == 2 ? 4 : 16, alpha) + RoundJoin() + shift);
    }
  };
  PathData a, b;
  a.M(30, 150).C(80, 150, 110, 60, 146, 56);
  // The second M breaks this curve near the place where the other arrow crosses it.
  b.M(30, 56).C(70, 56, 84, 96, 94, 112).M(118, 138).C(126, 146, 134, 150, 146, 150);
  // Goes first so that the warm arrow passes over it.
  arrow(b, 168, 150, 0, Hex(0x38a4ff));
  arrow(a, 168, 56, 0, Hex(0xff9f43));
  return std::move(s).Finish();
}

SpriteSvg IconTrophySprite(int size) {
  Svg s(size, size);
  // The cup is laid out in a 160-unit box and scaled to the requested size, so size 80 halves
  // everything. The .0 matters: integer division would give 0 for any size below 160.
  s.Group(Transform(0, 0, 0, size / 160.0));
  s.Ellipse(80, 150, 46, 7, Fill(Hex(0x0d2347), 0.25));
  std::string gold = s.Linear(30, 0, 130, 0, {{0, Hex(0xffe680)}, {0.45, Hex(0xffc531)}, {1, Hex(0xe08a00)}});
  Rgb edge = Hex(0xb86e00);
  // Handles.
  s.Path(PathData().M(44, 38).C(10, 36, 14, 84, 52, 86).str(), NoFill() + Stroke(edge, 14) + RoundJoin());
  s.Path(PathData().M(116, 38).C(150, 36, 146, 84, 108, 86).str(), NoFill() + Stroke(edge, 14) + RoundJoin());
  s.Path(PathData().M(44, 38).C(10, 36, 14, 84, 52, 86).str(), NoFill() + Stroke(gold, 8) + RoundJoin());
  s.Path(PathData().M(116, 38).C(150, 36, 146, 84, 108, 86).str(), NoFill() + Stroke(gold, 8) + RoundJoin());
  // Cup.
  s.Path(PathData().M(36, 22).L(124, 22).C(124, 70, 108, 96, 80, 100).C(52, 96, 36, 70, 36, 22).Z().str(),
         Fill(gold) + Stroke(edge, 4) + RoundJoin());
  s.Path(PathData().M(48, 30).C(48, 60, 56, 78, 66, 86).str(), NoFill() + Stroke(kWhite, 7, 0.7) + RoundJoin());
  s.Rect(70, 98, 20, 22, 4, Fill(gold) + Stroke(edge, 3));
  s.Rect(48, 118, 64, 26, 8, Fill(Hex(0x7a4fd6)) + Stroke(Hex(0x4a2a9e), 3));
  s.Rect(58, 124, 44, 8, 4, Fill(kWhite, 0.35));
  s.Rect(40, 18, 80, 10, 5, Fill(Hex(0xfff1a0)) + Stroke(edge, 3));
  s.Path(StarPath(80, 58, 18, 8, 5), Fill(kWhite) + Stroke(Hex(0xe08a00), 2) + RoundJoin());
  s.End();
  return std::move(s).Finish();
}

SpriteSvg IconFriendsSprite() {
  Svg s(140, 140);
  // The figure behind is painted first, smaller and in pale blue, so the white one in front stays
  // distinct where their shoulders overlap.
  Glyph(s, PersonPath(92, 24, 0.95), 0, Hex(0xd6ecff));
  Glyph(s, PersonPath(56, 30, 1.1));
  return std::move(s).Finish();
}

SpriteSvg IconPlayerSprite() {
  Svg s(140, 140);
  Glyph(s, PersonPath(70, 22, 1.3));
  return std::move(s).Finish();
}

SpriteSvg IconHeartSprite() {
  Svg s(140, 140);
  std::string d = HeartPath(70, 72, 118);
  s.Path(d, Fill(Hex(0x7a0f2a), 0.3) + Transform(0, 6));
  std::string g = s.Linear(0, 20, 0, 126, {{0, Hex(0xff8fa6)}, {1, Hex(0xe8254f)}});
  s.Path(d, Fill(g) + Stroke(Hex(0xb8123a), 4) + RoundJoin());
  s.Ellipse(44, 42, 14, 9, Fill(kWhite, 0.85) + " transform=\"rotate(-35 44 42)\"");
  return std::move(s).Finish();
}

SpriteSvg IconShareSprite() {
  Svg s(140, 140);
  // The links go first so the discs cover their ends and the corner at the middle one.
  Glyph(s, PathData().M(96, 34).L(44, 70).L(96, 106).str(), 10);
  for (auto [x, y] : {std::pair{96.0, 34.0}, std::pair{44.0, 70.0}, std::pair{96.0, 106.0}}) {
    s.Circle(x, y + 5, 18, Fill(Hex(0x1d3a66), 0.3));
    s.Circle(x, y, 18, Fill(kWhite));
  }
  return std::move(s).Finish();
}

SpriteSvg IconStarSprite() {
  Svg s(140, 140);
  std::string d = StarPath(70, 74, 62, 28, 5);
  s.Path(d, Fill(Hex(0x7a4a00), 0.3) + Transform(0, 6));
  std::string g = s.Linear(0, 12, 0, 130, {{0, Hex(0xfff1a0)}, {1, Hex(0xffb81f)}});
  s.Path(d, Fill(g) + Stroke(Hex(0xd99000), 4) + RoundJoin());
  s.Path(StarPath(70, 74, 34, 15, 5), Fill(kWhite, 0.3));
  s.Ellipse(56, 48, 10, 6, Fill(kWhite, 0.9) + " transform=\"rotate(-30 56 48)\"");
  return std::move(s).Finish();
}

SpriteSvg IconThemeSprite(int style) {
  Svg s(160, 160);
  s.Circle(80, 86, 72, Fill(Hex(0x0d2347), 0.25));
  // Each branch paints its own sky disc and scene over the common shadow, and the rim and gleam
  // after the branches finish all of them. A style other than 0 or 1 gets the snowflake.
  if (style == 0) {
    std::string sky = s.Linear(0, 8, 0, 152, {{0, Hex(0x3b4a8c)}, {1, Hex(0x161d44)}});
    s.Circle(80, 80, 72, Fill(sky));
    std::string moon = s.Linear(0, 30, 0, 130, {{0, Hex(0xfff6c9)}, {1, Hex(0xffd66b)}});
    // Two arcs between the same end points form the crescent, both bulging left. The points are
    // about 84.3 apart, more than twice 40, so SVG enlarges the second radius to about 42.2 and
    // that arc becomes a half circle.
    s.Path(PathData().M(96, 32).A(50, 50, 0, true, false, 128, 110).A(40, 40, 0, true, true, 96, 32).Z().str(),
           Fill(moon));
    s.Path(StarPath(44, 50, 10, 4, 4, 0), Fill(kWhite));
    s.Path(StarPath(118, 44, 6, 2.5, 4, 0), Fill(kWhite, 0.8));
  } else if (style == 1) {
    std::string sky = s.Linear(0, 8, 0, 152, {{0, Hex(0x8fe3ff)}, {1, Hex(0x3aa6f0)}});
    s.Circle(80, 80, 72, Fill(sky));
    for (int i = 0; i < 12; ++i) {
      double a = i * 30 * kRad;
      // Twelve rays, 30 degrees apart, share the sun's centre (80, 78). They start at 36 while the
      // sun's outline ends at 29.5, which leaves a gap even after the rounded ends.
      s.Line(80 + 36 * std::cos(a), 78 + 36 * std::sin(a), 80 + 50 * std::cos(a), 78 + 50 * std::sin(a),
             Stroke(Hex(0xffe066), 7) + RoundJoin());
    }
    std::string sun = s.Radial(72, 70, 34, {{0, Hex(0xfff6b0)}, {1, Hex(0xffc531)}});
    s.Circle(80, 78, 28, Fill(sun) + Stroke(Hex(0xffa31a), 3));
    s.Path(PathData()
               .M(40, 124)
               .Q(44, 104, 64, 110)
               .Q(74, 96, 90, 106)
               .Q(108, 102, 110, 120)
               .Q(120, 122, 118, 130)
               .L(44, 130)
               .Q(34, 130, 40, 124)
               .Z()
               .str(),
           Fill(kWhite));
  } else {
    std::string sky = s.Linear(0, 8, 0, 152, {{0, kWhite}, {1, Hex(0xd6ecfb)}});
    s.Circle(80, 80, 72, Fill(sky));
    Glyph(s, SnowflakePath(80, 80, 46), 9, Hex(0x6fb6f0), 4);
  }
  // The stroke covers radii 67.5 to 72.5, so it hides the edge of the sky disc at 72.
  s.Circle(80, 80, 70, NoFill() + Stroke(kWhite, 5, 0.85));
  s.Path(PathData().M(24, 70).A(58, 58, 0, false, true, 70, 22).str(), NoFill() + Stroke(kWhite, 5, 0.5) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg SnowflakeSprite() {
  Svg s(200, 200);
  std::string d = SnowflakePath(100, 100, 84);
  s.Path(d, NoFill() + Stroke(Hex(0x2d6ab8), 22, 0.25) + RoundJoin() + Transform(0, 6));
  // The blue stroke of 22 under the pale one of 12 leaves a 5-unit edge along the arms.
  s.Path(d, NoFill() + Stroke(Hex(0x5aa8ec), 22) + RoundJoin());
  std::string g = s.Linear(0, 16, 0, 184, {{0, kWhite}, {1, Hex(0xc6e6ff)}});
  s.Path(d, NoFill() + Stroke(g, 12) + RoundJoin());
  // Drawn last so the hub covers the point where the arms meet.
  s.Circle(100, 100, 14, Fill(kWhite) + Stroke(Hex(0x5aa8ec), 4));
  return std::move(s).Finish();
}

}  // namespace art
