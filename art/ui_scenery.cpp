// Full-screen backgrounds (light, so the theme tint shows) and the day and night decorations.
#include <cmath>
#include <numbers>
#include <tuple>

#include "art/ice_block.h"
#include "art/rng.h"
#include "art/ui_kit.h"

namespace art {

namespace {
// Paints snowy full-canvas landscapes and 900-high strips of sky as SVG. Each builder lays its
// shapes back to front, so the order of calls decides what covers what, and ends by moving its Svg
// into Finish. The scattering helpers take a seed and run a generator of their own, so changing
// the count of one layer leaves the others in place. Gradients come from the Svg as strings that
// are then passed to Fill.
constexpr double kRad = std::numbers::pi / 180;
// Many literals below are fitted to this canvas, such as 720 for half the width, so a new size
// means revisiting them.
constexpr int kW = 1440, kH = 2560;

// A rolling snow bank across the whole width, its top at about `y`.
void SnowBank(Svg& s, uint64_t seed, double y, double amp, Rgb top, Rgb bottom) {
  Rng rng(seed);
  PathData p;
  p.M(0, kH).L(0, y + rng.Real(-amp, amp));
  double x = 0;
  while (x < kW) {
    double nx = x + rng.Real(260, 420);
    // Control points sit 0.4 to 1.6 amp above y and joints within half an amp of it, which makes
    // humps with dips between. With y 2160 and amp 70, controls fall between 2048 and 2132, joints
    // between 2125 and 2195.
    p.Q((x + nx) / 2, y - amp + rng.Real(-amp, amp) * 0.6, nx, y + rng.Real(-amp, amp) * 0.5);
    x = nx;
  }
  // The last hump ends at or beyond kW, so closing 200 past the width keeps the slanted right side
  // off the canvas.
  p.L(kW + 200, kH).Z();
  std::string g = s.Linear(0, y - amp, 0, kH, {{0, top}, {1, bottom}});
  s.Path(p, Fill(g));
}

void Bokeh(Svg& s, uint64_t seed, int count, double y0, double y1) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // The draws run in the order x, y, r; adding or swapping one moves the later circles for the
    // same seed.
    double x = rng.Real(0, kW), y = rng.Real(y0, y1), r = rng.Real(40, 150);
    std::string g = s.Radial(x, y, r, {{0, kWhite, 0.7}, {0.7, kWhite, 0.35}, {1, kWhite, 0}});
    s.Circle(x, y, r, Fill(g));
  }
}

void Sparkles(Svg& s, uint64_t seed, int count, double y0, double y1, Rgb c, double alpha) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double x = rng.Real(0, kW), y = rng.Real(y0, y1), r = rng.Real(6, 16);
    // The last draw scales opacity between half and full: an alpha of 0.7 gives 0.35 to 0.7.
    s.Path(SymbolPath("rainbow", x, y, r * 2), Fill(c, alpha * rng.Real(0.5, 1)));
  }
}

void Flakes(Svg& s, uint64_t seed, int count, double y0, double y1, Rgb c, double alpha) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double x = rng.Real(0, kW), y = rng.Real(y0, y1), r = rng.Real(18, 46);
    // Stroke width follows the radius, from about 2.9 at 18 to 7.4 at 46, so small flakes keep
    // their gaps.
    s.Path(SnowflakePath(x, y, r), NoFill() + Stroke(c, r * 0.16, alpha * rng.Real(0.5, 1)) + RoundJoin());
  }
}

// Offsets from (x, y) are all multiplied by k. The outline starts and ends at y + 40k, so closing
// it gives the flat base.
void Cloud(Svg& s, double x, double y, double k, double alpha) {
  std::string g = s.Linear(0, y - 60 * k, 0, y + 50 * k, {{0, kWhite}, {1, Hex(0xe3f1fc)}});
  PathData p;
  p.M(x - 130 * k, y + 40 * k)
      .Q(x - 170 * k, y - 4 * k, x - 110 * k, y - 20 * k)
      .Q(x - 96 * k, y - 80 * k, x - 30 * k, y - 66 * k);
  p.Q(x + 10 * k, y - 120 * k, x + 70 * k, y - 70 * k).Q(x + 140 * k, y - 80 * k, x + 136 * k, y - 10 * k);
  p.Q(x + 190 * k, y + 10 * k, x + 150 * k, y + 40 * k).Z();
  s.Path(p, Fill(Hex(0x7fb8e6), alpha * 0.3) + Transform(0, 12 * k));
  s.Path(p, Fill(g, alpha));
}

void Lantern(Svg& s, double x, double top, double len, double k) {
  s.Line(x, top, x, top + len, Stroke(Hex(0x5a2d14), 4 * k));
  // The 70k drop ends the cord inside the upper cap, which spans cy - 76k to cy - 60k. For top 92,
  // len 40 and k 1, the cord stops at 132, cy is 202 and the cap covers 126 to 142.
  double cy = top + len + 70 * k;
  std::string glow = s.Radial(x, cy, 190 * k, {{0, Hex(0xffb060), 0.55}, {1, Hex(0xff8030), 0}});
  s.Circle(x, cy, 190 * k, Fill(glow));
  std::string body =
      s.Radial(x - 18 * k, cy - 20 * k, 90 * k, {{0, Hex(0xff8a5c)}, {0.6, Hex(0xe8342e)}, {1, Hex(0xa8161e)}});
  s.Rect(x - 34 * k, cy - 76 * k, 68 * k, 16 * k, 5 * k, Fill(Hex(0xffc531)) + Stroke(Hex(0xb86e00), 2 * k));
  s.Ellipse(x, cy, 78 * k, 64 * k, Fill(body));
  for (double f : {-0.55, 0.0, 0.55}) {
    s.Ellipse(x, cy, 78 * k * std::abs(f) + 1, 64 * k, NoFill() + Stroke(Hex(0x8a0f16), 2.5 * k, f == 0 ? 0 : 0.5));
  }
  // This is the visible centre rib; the loop's pass at f = 0 has zero opacity.
  s.Line(x, cy - 62 * k, x, cy + 62 * k, Stroke(Hex(0x8a0f16), 2.5 * k, 0.5));
  // The rotation names the ellipse's own centre, because SVG otherwise turns about the origin and
  // would carry the highlight away.
  s.Ellipse(x - 30 * k, cy - 26 * k, 16 * k, 26 * k,
            Fill(Hex(0xffd0a0), 0.45) + " transform=\"rotate(20 " + Num(x - 30 * k) + ' ' + Num(cy - 26 * k) + ")\"");
  s.Rect(x - 34 * k, cy + 60 * k, 68 * k, 16 * k, 5 * k, Fill(Hex(0xffc531)) + Stroke(Hex(0xb86e00), 2 * k));
  // Tassel.
  s.Line(x, cy + 76 * k, x, cy + 96 * k, Stroke(Hex(0xffc531), 4 * k));
  s.Path(PathData()
             .M(x - 12 * k, cy + 96 * k)
             .L(x + 12 * k, cy + 96 * k)
             .L(x + 16 * k, cy + 150 * k)
             .L(x - 16 * k, cy + 150 * k)
             .Z()
             .str(),
         Fill(Hex(0xe8342e)));
  s.Circle(x, cy + 96 * k, 8 * k, Fill(Hex(0xffc531)));
}

// k scales heights only; the peaks' positions and widths stay fixed.
void Mountains(Svg& s, double base, double k) {
  struct Peak {
    double x, h, w;
  };
  const Peak far[] = {{140, 380, 420}, {520, 300, 380}, {900, 420, 460}, {1300, 340, 420}};
  const Peak near[] = {{330, 260, 360}, {1100, 240, 380}};
  auto ridge = [&](const Peak& p, Rgb left, Rgb right, double lift) {
    // lift is subtracted, so a negative one lowers the summit: with base 1900, k 1, height 260 and
    // lift -40, top is 1680.
    double top = base - p.h * k - lift;
    double bottom = base + 60;
    // Two faces of the peak, lit from the left, with a snow cap.
    s.Path(PathData().M(p.x - p.w / 2, bottom).L(p.x, top).L(p.x + p.w * 0.08, bottom).Z().str(), Fill(left));
    s.Path(PathData().M(p.x + p.w * 0.08, bottom).L(p.x, top).L(p.x + p.w / 2, bottom).Z().str(), Fill(right));
    double cap = p.h * k * 0.3;
    PathData c;
    // The cap is 0.3 of the peak's height, which puts its corners 0.15 of p.w either side of the
    // summit. The peak at x 140 with base 1900 and k 1 has its top at 1520 and corners at 77 and
    // 203, both at y 1634.
    c.M(p.x - p.w / 2 * cap / (p.h * k), top + cap).L(p.x, top).L(p.x + p.w / 2 * cap / (p.h * k), top + cap);
    c.L(p.x + p.w * 0.1, top + cap * 0.75)
        .L(p.x + p.w * 0.02, top + cap * 1.1)
        .L(p.x - p.w * 0.08, top + cap * 0.8)
        .Z();
    s.Path(c, Fill(kWhite, 0.95));
  };
  for (const Peak& p : far) ridge(p, Hex(0xe9f1fb), Hex(0xdbe6f5), 0);
  for (const Peak& p : near) ridge(p, Hex(0xf1f6fd), Hex(0xe1ebf7), -40);
}

}  // namespace

SpriteSvg BackgroundSprite(bool game) {
  // Kept near white on purpose: the theme multiplies it (night 43,43,43; day 100,255,255; default white).
  Svg s(kW, kH);
  std::string sky =
      game ? s.Linear(0, 0, 0, kH, {{0, Hex(0xffffff)}, {0.5, Hex(0xf1f8ff)}, {1, Hex(0xe4f0fb)}})
           : s.Linear(0, 0, 0, kH,
                      {{0, Hex(0xffffff)}, {0.45, Hex(0xeef6ff)}, {0.8, Hex(0xf1efff)}, {1, Hex(0xe9f2fc)}});
  s.Rect(0, 0, kW, kH, 0, Fill(sky));
  // A big soft halo behind the centre of attention (logo on the front screens, board in the game).
  std::string halo = s.Radial(720, game ? 1500 : 900, 900, {{0, kWhite, 0.9}, {1, kWhite, 0}});
  // The halo can cover the whole canvas because its last stop is transparent, leaving everything
  // past radius 900 unchanged.
  s.Rect(0, 0, kW, kH, 0, Fill(halo));
  Bokeh(s, game ? 0xb0ce : 0xb0cf, game ? 10 : 16, 0, 2000);
  // Faint diagonal light shafts.
  for (int i = 0; i < 4; ++i) {
    double x = 120 + i * 380;
    std::string g = s.Linear(x, 0, x + 500, 1400, {{0, kWhite, 0.55}, {1, kWhite, 0}});
    s.Path(PathData().M(x, 0).L(x + 140, 0).L(x + 640, 1400).L(x + 420, 1400).Z().str(), Fill(g));
  }
  Flakes(s, game ? 0xf1a : 0xf1b, game ? 10 : 16, 80, 1900, Hex(0xc7e0f5), 0.6);
  Sparkles(s, game ? 0x5a1 : 0x5a2, 30, 0, 2100, Hex(0xb8d8f2), 0.7);
  // Distant ice peaks behind the snow give the screens a sense of place.
  Mountains(s, game ? 2060.0 : 1900.0, game ? 0.8 : 1.0);
  // Each bank fills down to the canvas bottom, so they must go from highest to lowest; in reverse,
  // the rear bank would hide the front ones.
  SnowBank(s, game ? 0x5b1 : 0x5b2, game ? 2160 : 2000, 70, Hex(0xeaf4fc), Hex(0xdcebf8));
  SnowBank(s, game ? 0x5c1 : 0x5c2, game ? 2300 : 2200, 60, Hex(0xffffff), Hex(0xedf5fc));
  SnowBank(s, game ? 0x5d1 : 0x5d2, game ? 2440 : 2380, 40, Hex(0xffffff), Hex(0xf6faff));
  // These lie on the snow, so they have to follow the banks.
  Sparkles(s, game ? 0x5e1 : 0x5e2, 14, 2250, 2540, Hex(0xbcdcf5), 0.9);
  return std::move(s).Finish();
}

SpriteSvg DecoDaySprite() {
  // Top of the screen in the day theme: a warm sun and drifting clouds.
  Svg s(kW, 900);
  const double sx = 1170, sy = 230;
  std::string glow =
      s.Radial(sx, sy, 420, {{0, Hex(0xfff6b0), 0.85}, {0.4, Hex(0xffe27a), 0.35}, {1, Hex(0xffe27a), 0}});
  s.Circle(sx, sy, 420, Fill(glow));
  PathData rays;
  for (int i = 0; i < 14; ++i) {
    // Rays start 360 / 14, about 25.7 degrees, apart and are 9 degrees wide at the base, with the
    // tip halfway. The first spans 0 to 9 degrees and points at 4.5.
    double a0 = (i * 360.0 / 14) * kRad, a1 = a0 + 9 * kRad;
    rays.M(sx + 150 * std::cos(a0), sy + 150 * std::sin(a0))
        .L(sx + 330 * std::cos((a0 + a1) / 2), sy + 330 * std::sin((a0 + a1) / 2));
    rays.L(sx + 150 * std::cos(a1), sy + 150 * std::sin(a1)).Z();
  }
  s.Path(rays, Fill(Hex(0xffd84a), 0.55));
  std::string sun = s.Radial(sx - 30, sy - 40, 170, {{0, Hex(0xfffbe0)}, {0.6, Hex(0xffe066)}, {1, Hex(0xffb81f)}});
  s.Circle(sx, sy, 130, Fill(sun) + Stroke(Hex(0xffa31a), 5, 0.6));
  s.Ellipse(sx - 50, sy - 56, 40, 22,
            Fill(kWhite, 0.7) + " transform=\"rotate(-35 " + Num(sx - 50) + ' ' + Num(sy - 56) + ")\"");
  // Friendly face on the sun, in keeping with the avatars.
  s.Path(PathData().M(sx - 56, sy - 4).Q(sx - 40, sy - 22, sx - 24, sy - 4).str(),
         NoFill() + Stroke(Hex(0xc76a00), 8) + RoundJoin());
  s.Path(PathData().M(sx + 24, sy - 4).Q(sx + 40, sy - 22, sx + 56, sy - 4).str(),
         NoFill() + Stroke(Hex(0xc76a00), 8) + RoundJoin());
  // A quadratic curve reaches only halfway to its control point, so the smile dips 15 at its
  // middle, not 30.
  s.Path(PathData().M(sx - 30, sy + 40).Q(sx, sy + 70, sx + 30, sy + 40).str(),
         NoFill() + Stroke(Hex(0xc76a00), 8) + RoundJoin());
  s.Ellipse(sx - 74, sy + 30, 20, 12, Fill(Hex(0xff8a5c), 0.5));
  s.Ellipse(sx + 74, sy + 30, 20, 12, Fill(Hex(0xff8a5c), 0.5));
  Cloud(s, 280, 260, 1.3, 0.95);
  Cloud(s, 860, 470, 0.9, 0.85);
  Cloud(s, 1300, 560, 0.7, 0.8);
  Cloud(s, 110, 640, 0.6, 0.7);
  // Two birds.
  for (auto [x, y, k] : {std::tuple{600.0, 180.0, 1.0}, std::tuple{690.0, 240.0, 0.7}}) {
    s.Path(PathData().M(x - 30 * k, y).Q(x - 14 * k, y - 18 * k, x, y).Q(x + 14 * k, y - 18 * k, x + 30 * k, y).str(),
           NoFill() + Stroke(Hex(0x4a6a9a), 6 * k, 0.7) + RoundJoin());
  }
  return std::move(s).Finish();
}

SpriteSvg DecoNightSprite() {
  // Top of the screen in the night theme: the moon, stars, and festival lanterns.
  Svg s(kW, 900);
  Rng rng(0x57a5);
  for (int i = 0; i < 46; ++i) {
    double x = rng.Real(20, kW - 20), y = rng.Real(20, 860), r = rng.Real(4, 13);
    // Indices 0, 5 and so on to 45 give 10 glowing stars; the other 36 are dots. Dots take an
    // extra draw for opacity, so changing this split also moves the stars that follow.
    if (i % 5 == 0) {
      std::string g = s.Radial(x, y, r * 3, {{0, Hex(0xfff6c9), 0.7}, {1, Hex(0xfff6c9), 0}});
      s.Circle(x, y, r * 3, Fill(g));
      s.Path(SymbolPath("rainbow", x, y, r * 3), Fill(Hex(0xfff6c9)));
    } else {
      s.Circle(x, y, r * 0.45, Fill(Hex(0xfff6e0), rng.Real(0.5, 1)));
    }
  }
  const double mx = 1130, my = 250;
  std::string glow =
      s.Radial(mx, my, 380, {{0, Hex(0xfff3c4), 0.6}, {0.45, Hex(0xc9d6ff), 0.2}, {1, Hex(0xc9d6ff), 0}});
  s.Circle(mx, my, 380, Fill(glow));
  std::string moon = s.Radial(mx - 40, my - 40, 200, {{0, Hex(0xfffbe8)}, {0.7, Hex(0xffe9a0)}, {1, Hex(0xffd66b)}});
  PathData crescent;
  // The outer arc runs round the left side and the inner one returns along the hollow. The tips
  // are about 248 apart, more than twice 120, so SVG enlarges the inner radius to about 124, a
  // half circle.
  crescent.M(mx + 40, my - 146)
      .A(150, 150, 0, true, false, mx + 132, my + 84)
      .A(120, 120, 0, true, true, mx + 40, my - 146)
      .Z();
  s.Path(crescent, Fill(moon));
  // Both spots are placed within the lit part of the crescent, so reshaping it means moving them.
  s.Circle(mx - 60, my + 10, 16, Fill(Hex(0xe8c25a), 0.35));
  s.Circle(mx - 30, my + 80, 10, Fill(Hex(0xe8c25a), 0.35));
  // Lanterns on a garland across the upper left.
  s.Path(PathData().M(-20, 40).Q(360, 190, 760, 60).str(), NoFill() + Stroke(Hex(0x5a2d14), 5));
  // The lantern tops are literals, not computed from the garland's curve, so a change to one has
  // to be carried to the other by hand.
  Lantern(s, 160, 92, 40, 1.0);
  Lantern(s, 420, 136, 30, 0.85);
  Lantern(s, 660, 86, 30, 0.7);
  return std::move(s).Finish();
}

}  // namespace art
