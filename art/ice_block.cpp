// The glossy ice block, drawable at any place and size (cells, the rainbow prop icon, the logo).
#include "art/ice_block.h"

#include <cmath>
#include <numbers>

#include "art/rng.h"

namespace art {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

std::string LeafPath(double cx, double cy, double s) {
  // A leaf leaning right: pointed tip top-right, rounded belly, short stem bottom-left.
  double a = 40 * kDeg;
  auto P = [&](double u, double v) {  // leaf space: u along the leaf, v across
    return std::pair{cx + u * std::sin(a) * s + v * std::cos(a) * s, cy - u * std::cos(a) * s + v * std::sin(a) * s};
  };
  PathData p;
  auto [x0, y0] = P(-0.5, 0);
  auto [x1, y1] = P(-0.2, 0.42);
  auto [x2, y2] = P(0.3, 0.3);
  auto [x3, y3] = P(0.52, 0);
  auto [x4, y4] = P(0.3, -0.3);
  auto [x5, y5] = P(-0.2, -0.42);
  p.M(x0, y0).C(x1, y1, x2, y2, x3, y3).C(x4, y4, x5, y5, x0, y0).Z();
  return p.str();
}

std::string DropPath(double cx, double cy, double s) {
  PathData p;
  double r = 0.36 * s;
  double by = cy + 0.14 * s;
  p.M(cx, cy - 0.52 * s);
  p.C(cx + 0.08 * s, cy - 0.36 * s, cx + r, cy - 0.12 * s, cx + r, by);
  p.A(r, r, 0, false, true, cx - r, by);
  p.C(cx - r, cy - 0.12 * s, cx - 0.08 * s, cy - 0.36 * s, cx, cy - 0.52 * s).Z();
  return p.str();
}

std::string GemPath(double cx, double cy, double s) {
  PathData p;
  p.M(cx - 0.27 * s, cy - 0.34 * s).L(cx + 0.27 * s, cy - 0.34 * s).L(cx + 0.5 * s, cy - 0.08 * s);
  p.L(cx, cy + 0.48 * s).L(cx - 0.5 * s, cy - 0.08 * s).Z();
  return p.str();
}

std::string NutPath(double cx, double cy, double s) {
  PathData p;
  for (int i = 0; i < 6; ++i) {
    double a = (i * 60.0 + 30.0) * kDeg;
    double x = cx + 0.48 * s * std::cos(a), y = cy + 0.48 * s * std::sin(a);
    if (i == 0)
      p.M(x, y);
    else
      p.L(x, y);
  }
  p.Z();
  // The hole, drawn the other way round so the nonzero rule leaves it open.
  double r = 0.18 * s;
  p.M(cx + r, cy).A(r, r, 0, true, false, cx - r, cy).A(r, r, 0, true, false, cx + r, cy).Z();
  return p.str();
}

std::string MoonPath(double cx, double cy, double s) {
  // Crescent opening to the right, tips at 40° above and below.
  double R = 0.46 * s;
  double tx = cx + R * std::cos(-62 * kDeg), ty1 = cy + R * std::sin(-62 * kDeg), ty2 = cy - R * std::sin(-62 * kDeg);
  PathData p;
  p.M(tx, ty1).A(R, R, 0, true, false, tx, ty2).A(R * 0.78, R * 0.78, 0, true, true, tx, ty1).Z();
  return p.str();
}

std::string SparklePath(double cx, double cy, double s) {
  // Four-pointed star with concave sides.
  PathData p;
  double R = 0.52 * s, k = 0.1 * s;
  p.M(cx, cy - R).Q(cx + k, cy - k, cx + R, cy).Q(cx + k, cy + k, cx, cy + R);
  p.Q(cx - k, cy + k, cx - R, cy).Q(cx - k, cy - k, cx, cy - R).Z();
  return p.str();
}

// Stroke-drawn snowflake thick enough to read as a symbol; returned separately because it is stroked.
void DrawSnowSymbol(Svg& s, double cx, double cy, double size, Rgb shade, Rgb ink, const std::string& face) {
  std::string d = SnowflakePath(cx, cy, size * 0.48);
  s.Path(d, NoFill() + Stroke(shade, size * 0.11, 0.45) + RoundJoin() + Transform(0, size * 0.05));
  s.Path(d, NoFill() + Stroke(ink, size * 0.11, 0.6) + RoundJoin());
  s.Path(d, NoFill() + Stroke(face, size * 0.06) + RoundJoin());
}

// Deterministic hairline cracks near the block's corners: a main crack with one branch.
void DrawCracks(Svg& s, const Tone& t, uint64_t seed) {
  Rng rng(seed);
  struct Start {
    double x, y, dir;
  };
  // Corners away from the symbol and the highlight: bottom-left and right edge.
  Start starts[2] = {{36, 200, -40}, {214, 96, 160}};
  for (const Start& st : starts) {
    PathData main, branch;
    double x = st.x + rng.Real(-6, 6), y = st.y + rng.Real(-10, 10);
    double dir = st.dir + rng.Real(-15, 15);
    main.M(x, y);
    int segs = 3;
    double bx = 0, by = 0, bdir = 0;
    for (int i = 0; i < segs; ++i) {
      double len = rng.Real(11, 17);
      dir += rng.Real(-28, 28);
      x += std::cos(dir * kDeg) * len;
      y += std::sin(dir * kDeg) * len;
      main.L(x, y);
      if (i == 0) {
        bx = x;
        by = y;
        bdir = dir + (rng.Chance(0.5) ? 50 : -50);
      }
    }
    branch.M(bx, by);
    branch.L(bx + std::cos(bdir * kDeg) * 13, by + std::sin(bdir * kDeg) * 13);
    branch.L(bx + std::cos((bdir + 20) * kDeg) * 22, by + std::sin((bdir + 20) * kDeg) * 22);
    for (const PathData* p : {&main, &branch}) {
      s.Path(*p, NoFill() + Stroke(t.dark, 3.2, 0.28) + RoundJoin() + Transform(1.2, 1.6));
      s.Path(*p, NoFill() + Stroke(kWhite, 2.0, 0.7) + RoundJoin());
    }
  }
}

void DrawSymbol(Svg& s, const Tone& t, bool rainbow) {
  const double cx = 125, cy = 128, size = 100;
  Rgb shade = Darken(t.dark, 0.25);
  if (t.name == "white") {
    std::string face = s.Linear(0, cy - 50, 0, cy + 50, {{0, Hex(0xa7d3f5)}, {1, Hex(0x6fa6d6)}});
    DrawSnowSymbol(s, cx, cy, size, Hex(0x7d9fc4), Hex(0x4f7aa8), face);
    return;
  }
  std::string d = SymbolPath(t.name, cx, cy, size);
  // Cast shade, then a dark rim, then the bright face: an embossed badge readable at 40 px.
  s.Path(d, Fill(shade, 0.4) + Transform(0, 6));
  s.Path(d, Fill(t.ink, 0.001) + Stroke(t.ink, 7, rainbow ? 0.35 : 0.55) + RoundJoin());
  Rgb top = rainbow ? kWhite : Lighten(t.light, 0.7);
  Rgb bottom = rainbow ? Hex(0xfff3c4) : t.light;
  if (t.name == "black") {
    top = Hex(0xfff6c9);
    bottom = Hex(0xffd66b);
  }
  std::string face = s.Linear(0, cy - size / 2, 0, cy + size / 2, {{0, top}, {1, bottom}});
  s.Path(d, Fill(face));
  // A small gleam on the symbol's upper left.
  s.Ellipse(
      cx - size * 0.16, cy - size * 0.2, size * 0.09, size * 0.05,
      Fill(kWhite, 0.85) + " transform=\"rotate(-35 " + Num(cx - size * 0.16) + ' ' + Num(cy - size * 0.2) + ")\"");
  if (t.name == "green") {
    PathData vein;
    vein.M(cx - 0.3 * size * std::sin(40 * kDeg), cy + 0.3 * size * std::cos(40 * kDeg));
    vein.L(cx + 0.3 * size * std::sin(40 * kDeg), cy - 0.3 * size * std::cos(40 * kDeg));
    s.Path(vein, NoFill() + Stroke(t.dark, 5, 0.6) + RoundJoin());
  }
  if (t.name == "purple") {
    PathData facets;
    facets.M(cx - 0.5 * size, cy - 0.08 * size).L(cx + 0.5 * size, cy - 0.08 * size);
    facets.M(cx - 0.12 * size, cy - 0.34 * size).L(cx - 0.2 * size, cy - 0.08 * size).L(cx, cy + 0.48 * size);
    facets.M(cx + 0.12 * size, cy - 0.34 * size).L(cx + 0.2 * size, cy - 0.08 * size).L(cx, cy + 0.48 * size);
    s.Path(facets, NoFill() + Stroke(t.dark, 3.5, 0.45) + RoundJoin());
  }
}

}  // namespace

std::string SymbolPath(std::string_view colour, double cx, double cy, double size) {
  if (colour == "pink") return HeartPath(cx, cy + size * 0.03, size * 1.02);
  if (colour == "yellow") return StarPath(cx, cy + size * 0.04, size * 0.54, size * 0.24, 5);
  if (colour == "green") return LeafPath(cx, cy, size * 1.05);
  if (colour == "blue") return DropPath(cx, cy, size);
  if (colour == "purple") return GemPath(cx, cy, size);
  if (colour == "rainbow") return SparklePath(cx, cy, size * 1.1);
  if (colour == "grey") return NutPath(cx, cy, size);
  if (colour == "black") return MoonPath(cx, cy, size);
  return SparklePath(cx, cy, size);
}

void DrawIceBlock(Svg& s, const Tone& t, double x, double y, double size, bool withSymbol) {
  const bool rainbow = t.name == "rainbow";
  s.Group(Transform(x, y, 0, size / kCellSize));

  // Soft contact shadow: stacked translucent plates stand in for a blur.
  Rgb shadow = rainbow ? Hex(0x5a3d9a) : Darken(t.dark, 0.45);
  s.Rect(12, 26, 226, 218, 56, Fill(shadow, 0.1));
  s.Rect(16, 24, 218, 214, 52, Fill(shadow, 0.16));

  // Outer body: the bevelled rim, bright on top, deep at the bottom.
  std::string body;
  if (rainbow) {
    body = s.Linear(10, 8, 240, 238,
                    {{0, kSpectrum[0]},
                     {0.18, kSpectrum[1]},
                     {0.34, kSpectrum[2]},
                     {0.5, kSpectrum[3]},
                     {0.66, kSpectrum[4]},
                     {0.82, kSpectrum[5]},
                     {1, kSpectrum[6]}});
  } else {
    body = s.Linear(0, 8, 0, 238, {{0, Lighten(t.base, 0.45)}, {0.45, t.base}, {1, t.dark}});
  }
  s.Rect(10, 8, 230, 230, 54, Fill(body));
  // Frost on the rim: the upper edges are dusted white, as real ice frosts where air touches it.
  std::string frost = s.Linear(0, 8, 0, 140, {{0, kWhite, rainbow ? 0.45 : 0.55}, {1, kWhite, 0}});
  s.Rect(10, 8, 230, 230, 54, Fill(frost));

  // Inner face, lit the other way round, so the rim reads as a bevel and the face as depth.
  std::string face;
  if (rainbow) {
    face = s.Linear(200, 36, 50, 214,
                    {{0, Lighten(kSpectrum[6], 0.25)},
                     {0.2, Lighten(kSpectrum[5], 0.25)},
                     {0.38, Lighten(kSpectrum[4], 0.25)},
                     {0.55, Lighten(kSpectrum[3], 0.25)},
                     {0.72, Lighten(kSpectrum[2], 0.2)},
                     {0.86, Lighten(kSpectrum[1], 0.2)},
                     {1, Lighten(kSpectrum[0], 0.2)}});
  } else {
    face = s.Linear(0, 34, 0, 214, {{0, Mix(t.base, t.dark, 0.18)}, {0.55, t.base}, {1, Lighten(t.base, 0.28)}});
  }
  s.Rect(30, 28, 190, 190, 40, Fill(face));

  // Light travelling through the ice gathers at the lower right.
  std::string caustic = s.Radial(168, 176, 90, {{0, Lighten(rainbow ? kWhite : t.light, 0.3), 0.75}, {1, t.light, 0}});
  s.Rect(30, 28, 190, 190, 40, Fill(caustic));
  if (rainbow) {
    std::string heart = s.Radial(125, 126, 92, {{0, kWhite, 0.85}, {0.55, kWhite, 0.25}, {1, kWhite, 0}});
    s.Rect(30, 28, 190, 190, 40, Fill(heart));
  }

  // Crystal facets: two faint planes crossing the face.
  s.Path(PathData().M(30, 150).L(30, 118).L(150, 28).L(190, 28).Z(), Fill(kWhite, 0.13));
  s.Path(PathData().M(220, 120).L(220, 170).L(160, 218).L(118, 218).Z(), Fill(kWhite, 0.09));
  s.Path(PathData().M(30, 190).L(70, 218).L(30, 218).Z(), Fill(t.dark, 0.08));
  // Crisp facet edges: the straight lines are what tell ice from jelly.
  s.Line(31, 118, 150, 29, Stroke(kWhite, 2.5, 0.5));
  s.Line(219, 170, 160, 217, Stroke(kWhite, 2, 0.35));
  s.Line(184, 36, 212, 64, Stroke(kWhite, 5, 0.45) + RoundJoin());
  s.Line(196, 34, 214, 52, Stroke(kWhite, 3, 0.35) + RoundJoin());

  DrawCracks(s, t, 0x1ce0 + static_cast<uint64_t>(t.base.r) * 131 + t.base.g * 7 + t.base.b);

  // Frosted rim: a bright edge line plus rime specks along the upper edges.
  s.Rect(12.5, 10.5, 225, 225, 52, NoFill() + Stroke(kWhite, 5, 0.55));
  s.Rect(30, 28, 190, 190, 40, NoFill() + Stroke(kWhite, 2.5, 0.4));
  s.Path(PathData().M(30, 200).L(30, 68).A(40, 40, 0, false, true, 70, 28).L(180, 28),
         NoFill() + Stroke(kWhite, 3, 0.35) + RoundJoin());
  Rng rime(0xf405 + t.base.r + t.base.g * 3 + t.base.b * 5);
  for (int i = 0; i < 14; ++i) {
    double u = rime.Real(0, 1);
    double px, py;
    if (i % 2 == 0) {
      px = 60 + u * 130;
      py = 14 + rime.Real(0, 9);
    } else {
      px = 14 + rime.Real(0, 9);
      py = 60 + u * 130;
    }
    s.Circle(px, py, rime.Real(1.2, 3.0), Fill(kWhite, rime.Real(0.45, 0.85)));
  }

  // Gloss: a wide sheen along the top-left and a hard specular spot.
  std::string sheen = s.Linear(40, 20, 110, 110, {{0, kWhite, 0.95}, {0.6, kWhite, 0.35}, {1, kWhite, 0}});
  PathData gloss;
  gloss.M(22, 118).L(22, 66).A(44, 44, 0, false, true, 66, 20).L(170, 20);
  gloss.C(120, 30, 70, 50, 44, 92).C(36, 104, 30, 112, 22, 118).Z();
  s.Path(gloss, Fill(sheen));
  s.Ellipse(58, 50, 17, 9, Fill(kWhite, 0.95) + " transform=\"rotate(-42 58 50)\"");
  s.Circle(84, 36, 4.5, Fill(kWhite, 0.9));
  // Lower rim glint.
  s.Path(PathData().M(196, 226).Q(226, 222, 230, 190), NoFill() + Stroke(kWhite, 4, 0.45) + RoundJoin());

  if (withSymbol) DrawSymbol(s, t, rainbow);
  if (rainbow) {
    // Extra twinkles make the wildcard unmistakable even at a glance.
    s.Path(SymbolPath("rainbow", 190, 62, 34), Fill(kWhite, 0.95));
    s.Path(SymbolPath("rainbow", 62, 190, 26), Fill(kWhite, 0.85));
  }
  s.End();
}

}  // namespace art
