// Interface banners and title art: chain pop-up, perfect, level complete, level target, logo.
#include <cmath>
#include <numbers>
#include <tuple>

#include "art/ice_block.h"
#include "art/rng.h"
#include "art/ui_kit.h"

namespace art {

namespace {
// Draws the wide banners and title pictures, each returned as a finished SVG sprite. Each builder
// makes its own canvas, lays shapes on it from back to front and finishes it, so builders share no
// state. The helpers add their shapes to the canvas they are given, which means the order of calls
// decides what covers what. Scattered twinkles come from fixed seeds, so each build of a sprite
// repeats the same picture.
constexpr double kRad = std::numbers::pi / 180;

// Light rays fanning out from (cx, cy): alternating soft wedges. They fade out on an ellipse of
// radii (r, ry), so they vanish before the sprite's edge instead of being cut by it.
void Rays(Svg& s, double cx, double cy, double r, double ry, int count, Rgb c, double alpha) {
  // Read from the right: move the centre to the origin, squash y by ry / r, move back. The combo
  // banner's 146 / 370 is written as 0.3946; the 0.4 of Num() would stretch the fade from 146 to
  // 148.
  std::string squash = "translate(" + Num(cx) + ' ' + Num(cy) + ") scale(1 " + Fixed(ry / r, 4) + ") translate(" +
                       Num(-cx) + ' ' + Num(-cy) + ')';
  std::string g = s.Radial(cx, cy, r, {{0, c, alpha}, {0.5, c, alpha * 0.5}, {1, c, 0}}, squash);
  PathData p;
  for (int i = 0; i < count; ++i) {
    // Each slot is half ray, half gap: 16 rays give slots of 22.5 degrees with wedges of 11.25.
    // The wedges reach r in each direction, even past the sprite's top; only the gradient ends
    // them at ry.
    double a0 = (i * 360.0 / count) * kRad, a1 = a0 + (180.0 / count) * kRad;
    p.M(cx, cy).L(cx + r * std::cos(a0), cy + r * std::sin(a0)).L(cx + r * std::cos(a1), cy + r * std::sin(a1)).Z();
  }
  s.Path(p, Fill(g));
}

// A ribbon banner with folded tails: the band spans (x, y, w, h).
void Ribbon(Svg& s, double x, double y, double w, double h, Rgb base) {
  Rgb deep = Darken(base, 0.35);
  for (int sd = -1; sd <= 1; sd += 2) {
    // Tails start 40 units inside the band, which is drawn later and covers the join, and stick
    // out 70 beyond it, so callers must leave that much room on both sides.
    double inner = sd < 0 ? x + 40 : x + w - 40;
    double outer = sd < 0 ? x - 70 : x + w + 70;
    PathData tail;
    tail.M(inner, y + h * 0.28)
        .L(outer, y + h * 0.28)
        .L(outer + sd * -40, y + h * 0.78)
        .L(outer, y + h * 1.28)
        .L(inner, y + h * 1.28)
        .Z();
    s.Path(tail, Fill(Darken(base, 0.2)));
    double corner = sd < 0 ? x : x + w;
    s.Path(PathData().M(corner, y + h - 4).L(inner, y + h * 1.28).L(inner, y + h - 4).Z(), Fill(deep));
  }
  SoftShadow(s, x + 10, y + 16, w - 20, h, 30, Hex(0x0d2347), 0.25, 8);
  std::string band = s.Linear(0, y, 0, y + h, {{0, Lighten(base, 0.35)}, {0.5, base}, {1, Darken(base, 0.12)}});
  PathData b;
  // A quadratic curve with level ends rises halfway to its control point, so at the centre the top
  // edge reaches y - 4 and the bottom edge y + h - 18: the band bows upwards.
  b.M(x, y + 14).Q(x + w / 2, y - 22, x + w, y + 14).L(x + w, y + h).Q(x + w / 2, y + h - 36, x, y + h).Z();
  s.Path(b, Fill(band) + Stroke(Darken(base, 0.4), 4, 0.7));
  PathData gl;
  gl.M(x + 30, y + 24)
      .Q(x + w / 2, y - 6, x + w - 30, y + 24)
      .L(x + w - 30, y + 24 + h * 0.22)
      .Q(x + w / 2, y - 6 + h * 0.22, x + 30, y + 24 + h * 0.22)
      .Z();
  s.Path(gl, Fill(kWhite, 0.3));
  PathData edge;
  edge.M(x + 12, y + 24).Q(x + w / 2, y - 12, x + w - 12, y + 24);
  s.Path(edge, NoFill() + Stroke(kWhite, 4, 0.6) + RoundJoin());
}

void GoldStar(Svg& s, double cx, double cy, double r) {
  std::string d = StarPath(cx, cy, r, r * 0.48, 5);
  s.Path(d, Fill(Hex(0x7a4a00), 0.3) + Transform(0, r * 0.1));
  std::string g = s.Linear(0, cy - r, 0, cy + r, {{0, Hex(0xfff4b0)}, {0.5, Hex(0xffcf3a)}, {1, Hex(0xf29a00)}});
  s.Path(d, Fill(g) + Stroke(Hex(0xc77800), r * 0.07) + RoundJoin());
  s.Path(StarPath(cx, cy, r * 0.55, r * 0.26, 5), Fill(kWhite, 0.3));
  s.Ellipse(cx - r * 0.22, cy - r * 0.38, r * 0.14, r * 0.08, Fill(kWhite, 0.9));
}

void Twinkles(Svg& s, uint64_t seed, double x, double y, double w, double h, int n, Rgb c) {
  Rng rng(seed);
  for (int i = 0; i < n; ++i) {
    // Each draw takes the generator's next value, so the order x, y, size and then opacity is part
    // of the picture. One extra draw would change the twinkles after it.
    double px = x + rng.Real(0, w), py = y + rng.Real(0, h), r = rng.Real(8, 20);
    s.Path(SymbolPath("rainbow", px, py, r * 2), Fill(c, rng.Real(0.6, 1)));
  }
}

}  // namespace

SpriteSvg BannerComboSprite() {
  Svg s(760, 300);
  Rays(s, 380, 150, 370, 146, 16, Hex(0xfff0a0), 0.55);
  Ribbon(s, 130, 96, 500, 120, Hex(0xff5fa2));
  Twinkles(s, 0xc0b0, 40, 20, 680, 260, 7, kWhite);
  return std::move(s).Finish();
}

SpriteSvg BannerPerfectSprite() {
  Svg s(1100, 460);
  Rays(s, 550, 220, 540, 218, 20, Hex(0xfff3b0), 0.6);
  Ribbon(s, 190, 230, 720, 150, Hex(0xff9f2e));
  // The stars stand just clear of the ribbon: the big one's lower tips reach about y = 208 and the
  // small ones' about 222, while the band peaks at 226.
  GoldStar(s, 550, 130, 96);
  GoldStar(s, 380, 170, 64);
  GoldStar(s, 720, 170, 64);
  Twinkles(s, 0x9e7f, 80, 30, 940, 400, 10, kWhite);
  return std::move(s).Finish();
}

SpriteSvg BannerCompleteSprite() {
  Svg s(1100, 460);
  Rays(s, 550, 200, 540, 198, 20, Hex(0xd9ffe6), 0.6);
  Ribbon(s, 190, 230, 720, 150, Hex(0x2fc46e));
  // Check medal above the ribbon.
  s.Circle(550, 140, 100, Fill(Hex(0x0d2347), 0.25) + Transform(0, 8));
  std::string rim = s.Linear(0, 40, 0, 240, {{0, Hex(0xfff4b0)}, {1, Hex(0xf29a00)}});
  // The medal reaches down to y = 240 and the band's top edge is at 226 in the centre, so it must
  // follow the ribbon to overlap it. The face below leaves a rim of 100 - 78 = 22 units.
  s.Circle(550, 140, 100, Fill(rim) + Stroke(Hex(0xc77800), 5));
  std::string face = s.Linear(0, 60, 0, 220, {{0, Hex(0x8ff0b0)}, {1, Hex(0x16a955)}});
  s.Circle(550, 140, 78, Fill(face));
  s.Path(PathData().M(498, 86).A(68, 68, 0, false, true, 590, 80).str(),
         NoFill() + Stroke(kWhite, 8, 0.5) + RoundJoin());
  Glyph(s, PathData().M(510, 142).L(540, 172).L(594, 110).str(), 26, kWhite, 6);
  Twinkles(s, 0xc0c0, 80, 30, 940, 400, 10, kWhite);
  return std::move(s).Finish();
}

SpriteSvg BannerTargetSprite() {
  // The level-target card: title ribbon on top ("第N关"), the line's value in the plate below.
  Svg s(1200, 560);
  FrostPanel(s, 80, 110, 1040, 420, 80, false);
  Ribbon(s, 270, 40, 660, 140, Hex(0x3a9cf5));
  // Score well with a flag on its left.
  s.Rect(230, 290, 740, 150, 75, Fill(Hex(0x2d6ab8), 0.14));
  s.Rect(230, 290, 740, 150, 75, NoFill() + Stroke(Hex(0x7fc0ef), 3, 0.7));
  s.Group(Transform(240, 292, 0, 1.0));
  s.Rect(24, 18, 12, 112, 6, Fill(Hex(0xd99000)));
  // User-space gradients follow the transform of the group around the shape, so these numbers are
  // local like the flag's own. Moving the flag takes only a change to Group() above.
  std::string cloth = s.Linear(36, 24, 104, 84, {{0, Hex(0xff7a8f)}, {1, Hex(0xe8365a)}});
  s.Path(PathData().M(36, 26).C(60, 18, 80, 36, 104, 28).L(96, 56).L(104, 84).C(80, 92, 60, 74, 36, 82).Z().str(),
         Fill(cloth) + Stroke(Hex(0xb81f44), 3) + RoundJoin());
  s.Path(StarPath(66, 54, 15, 7, 5), Fill(kWhite));
  s.End();
  Twinkles(s, 0x7a76, 100, 150, 1000, 360, 5, Hex(0x9fd3f7));
  return std::move(s).Finish();
}

SpriteSvg RibbonSprite() {
  Svg s(1000, 240);
  // The tails stretch this to x = 60..940 and down to y = 232, close to the sprite's lower edge at
  // 240.
  Ribbon(s, 130, 40, 740, 150, Hex(0x3a9cf5));
  return std::move(s).Finish();
}

SpriteSvg MatchmakingSprite() {
  // Radar searching for opponents; the caption goes below the dish.
  Svg s(1100, 760);
  FrostPanel(s, 40, 60, 1020, 660, 90);
  const double cx = 550, cy = 330;
  std::string dish = s.Radial(cx, cy, 210, {{0, Hex(0x2f6fc4)}, {1, Hex(0x163d7a)}});
  s.Circle(cx, cy + 8, 214, Fill(Hex(0x0d2347), 0.25));
  s.Circle(cx, cy, 210, Fill(dish) + Stroke(Hex(0x8fd0fb), 8));
  for (double r : {70.0, 140.0}) s.Circle(cx, cy, r, NoFill() + Stroke(Hex(0x8fe8ff), 3, 0.45));
  s.Line(cx - 200, cy, cx + 200, cy, Stroke(Hex(0x8fe8ff), 2, 0.35));
  s.Line(cx, cy - 200, cx, cy + 200, Stroke(Hex(0x8fe8ff), 2, 0.35));
  // Sweep: a wedge that fades along its trailing edge.
  std::string sweep =
      s.Linear(cx + 40, cy - 200, cx + 200, cy - 20, {{0, Hex(0x8fffe0), 0.05}, {1, Hex(0x8fffe0), 0.6}});
  // The start point, 40 across and 202 up, lies 206 from the centre, so the arc is concentric with
  // the dish and follows the inner edge of its 8-wide rim: 210 - 4.
  s.Path(PathData().M(cx, cy).L(cx + 40, cy - 202).A(206, 206, 0, false, true, cx + 206, cy).Z().str(), Fill(sweep));
  s.Line(cx, cy, cx + 206, cy, Stroke(Hex(0xc8fff0), 5) + RoundJoin());
  // Blips: found players.
  const double blips[][2] = {{cx + 120, cy - 80}, {cx - 90, cy - 120}, {cx - 140, cy + 60}, {cx + 60, cy + 130}};
  const Rgb colours[] = {Hex(0xff5fa2), Hex(0xffc928), Hex(0x3fd27a), Hex(0xa466ff)};
  for (int i = 0; i < 4; ++i) {
    // Each blip needs its own gradient because the centre is an absolute position. Positions and
    // colours are paired by index, so both arrays must hold the four entries the loop reads.
    std::string glow = s.Radial(blips[i][0], blips[i][1], 34, {{0, colours[i], 0.7}, {1, colours[i], 0}});
    s.Circle(blips[i][0], blips[i][1], 34, Fill(glow));
    s.Circle(blips[i][0], blips[i][1], 13, Fill(colours[i]) + Stroke(kWhite, 4));
  }
  s.Circle(cx, cy, 16, Fill(kWhite));
  s.Path(PathData().M(cx - 180, cy - 60).A(190, 190, 0, false, true, cx - 60, cy - 180).str(),
         NoFill() + Stroke(kWhite, 6, 0.35) + RoundJoin());
  // Three beads under the dish: the "searching" ellipsis.
  for (int i = 0; i < 3; ++i) s.Circle(cx - 50 + i * 50, 640, 14, Fill(Hex(0x3a9cf5), 0.45 + i * 0.25));
  return std::move(s).Finish();
}

SpriteSvg LogoSprite() {
  // Title art: a glossy ice plate for the title text, ringed by tumbling blocks and snow.
  Svg s(1200, 760);
  Rays(s, 600, 380, 590, 376, 18, Hex(0xffffff), 0.5);
  struct Block {
    const char* tone;
    double x, y, size, rot;
  };
  // The back blocks are drawn before the plate and the front ones after its snow, so the plate can
  // cover only the back ones.
  const Block back[] = {{"purple", 880, 40, 190, 14}, {"green", 120, 60, 170, -16}};
  const Block front[] = {{"pink", 20, 420, 230, -12},
                         {"yellow", 950, 440, 220, 12},
                         {"blue", 470, 560, 180, -6},
                         {"rainbow", 1010, 250, 150, 18}};
  auto block = [&](const Block& b) {
    // Turns the block about its own centre, for which Transform() has no argument: purple at (880,
    // 40) with size 190 turns about (975, 135).
    s.Group(" transform=\"rotate(" + Num(b.rot) + ' ' + Num(b.x + b.size / 2) + ' ' + Num(b.y + b.size / 2) + ")\"");
    DrawIceBlock(s, *FindTone(b.tone), b.x, b.y, b.size);
    s.End();
  };
  for (const Block& b : back) block(b);
  // The plate.
  const double px = 110, py = 210, pw = 980, ph = 330, pr = 120;
  SoftShadow(s, px + 10, py + 30, pw - 20, ph - 10, pr, Hex(0x143a6b), 0.3, 16);
  std::string rim = s.Linear(0, py, 0, py + ph, {{0, Hex(0xb8f0ff)}, {0.5, Hex(0x4fb8ff)}, {1, Hex(0x1f6fd6)}});
  s.Rect(px, py, pw, ph, pr, Fill(rim));
  std::string face =
      s.Linear(0, py + 24, 0, py + ph - 24, {{0, Hex(0x69c8ff)}, {0.55, Hex(0x2f8ff0)}, {1, Hex(0x2066d0)}});
  // Inset and corner radius change by the same 22, so the corners stay concentric and the rim
  // keeps an even width.
  s.Rect(px + 22, py + 22, pw - 44, ph - 44, pr - 22, Fill(face));
  std::string gl = s.Linear(0, py + 28, 0, py + 150, {{0, kWhite, 0.6}, {1, kWhite, 0.04}});
  s.Rect(px + 60, py + 30, pw - 120, 110, 55, Fill(gl));
  // A 6-wide line inset by 3 has its outer edge exactly on the plate's edge.
  s.Rect(px + 3, py + 3, pw - 6, ph - 6, pr - 3, NoFill() + Stroke(kWhite, 6, 0.8));
  s.Rect(px + 22, py + 22, pw - 44, ph - 44, pr - 22, NoFill() + Stroke(Hex(0x1a56b0), 3, 0.6));
  // Snow cap over the plate's top edge.
  PathData snow;
  snow.M(px + 60, py + 16).Q(px + 70, py - 26, px + 160, py - 20).Q(px + 260, py - 40, px + 360, py - 16);
  snow.Q(px + 470, py - 44, px + 580, py - 18)
      .Q(px + 700, py - 40, px + 800, py - 16)
      .Q(px + 900, py - 30, px + pw - 70, py + 16);
  // The underside runs back from right to left and must end at the starting point. The controls at
  // py + 56 and py + 64 pull out two drips, hanging to about py + 39 and py + 45.
  snow.Q(px + 880, py + 30, px + 840, py + 22)
      .Q(px + 800, py + 56, px + 770, py + 22)
      .Q(px + 600, py + 36, px + 420, py + 24);
  snow.Q(px + 380, py + 64, px + 350, py + 26).Q(px + 200, py + 36, px + 60, py + 16).Z();
  // The same outline, 6 units lower, goes first so that it shows as a shadow under the snow.
  s.Path(snow, Fill(Hex(0x9ccbef), 0.5) + Transform(0, 6));
  std::string sg = s.Linear(0, py - 40, 0, py + 50, {{0, kWhite}, {1, Hex(0xe2f1fc)}});
  s.Path(snow, Fill(sg));
  for (const Block& b : front) block(b);
  // Snowflakes and sparkles around the title.
  for (auto [x, y, r] : {std::tuple{70.0, 250.0, 34.0}, std::tuple{1130.0, 190.0, 28.0}, std::tuple{860.0, 660.0, 24.0},
                         std::tuple{330.0, 640.0, 30.0}}) {
    Glyph(s, SnowflakePath(x, y, r), r * 0.22, kWhite, 3);
  }
  Twinkles(s, 0x1060, 100, 100, 1000, 600, 8, kWhite);
  return std::move(s).Finish();
}

}  // namespace art
