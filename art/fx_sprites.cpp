// atlas_fx: particle looks: tap ring and sparks, per-colour ice shards, rainbow sparkle, snow.
#include <array>
#include <cmath>
#include <numbers>

#include "art/atlases.h"
#include "art/ice_block.h"
#include "art/palette.h"
#include "art/rng.h"
#include "art/svg.h"

namespace art {

namespace {

// Degrees to radians for the std::cos and std::sin calls in Shard, whose corner angles are worked
// out in degrees.
constexpr double kRad = std::numbers::pi / 180;

// Particle sprites are white where they should take the particle's colour-over-life tint.

SpriteSvg Ring() {
  // The white stays clear out to half the radius, peaks at 0.8 of it (about 101 px from the
  // centre) and is back to zero at 126, two pixels inside the canvas edge, so the band has no hard
  // rim.
  Svg s(256, 256);
  std::string g = s.Radial(
      128, 128, 126,
      {{0, kWhite, 0}, {0.5, kWhite, 0}, {0.72, kWhite, 0.5}, {0.8, kWhite, 1}, {0.88, kWhite, 0.45}, {1, kWhite, 0}});
  s.Circle(128, 128, 126, Fill(g));
  // Finish is called on an rvalue here and in the other builders, so it has to be the last use of
  // s.
  return std::move(s).Finish();
}

SpriteSvg Glow() {
  Svg s(128, 128);
  std::string g = s.Radial(64, 64, 63, {{0, kWhite, 1}, {0.25, kWhite, 0.7}, {0.6, kWhite, 0.2}, {1, kWhite, 0}});
  s.Circle(64, 64, 63, Fill(g));
  return std::move(s).Finish();
}

SpriteSvg Spark() {
  Svg s(128, 128);
  std::string g = s.Radial(64, 64, 60, {{0, kWhite, 0.8}, {0.4, kWhite, 0.2}, {1, kWhite, 0}});
  s.Circle(64, 64, 60, Fill(g));
  s.Path(StarPath(64, 64, 62, 8, 4, -90), Fill(kWhite, 0.95));
  // The second star is about half as long and turned 45 degrees from the first, so its four points
  // fall between the long ones.
  s.Path(StarPath(64, 64, 32, 6, 4, -45), Fill(kWhite, 0.8));
  std::string core = s.Radial(64, 64, 18, {{0, kWhite, 1}, {1, kWhite, 0}});
  s.Circle(64, 64, 18, Fill(core));
  return std::move(s).Finish();
}

SpriteSvg Sparkle() {
  Svg s(96, 96);
  s.Path(SymbolPath("rainbow", 48, 48, 88), Fill(kWhite));
  return std::move(s).Finish();
}

// Unlike Sparkle, which is plain white, this one carries its own colours. The white copy at size
// 56 covers the middle of the 116 one, leaving the spectrum visible around it.
SpriteSvg SparkleRainbow() {
  Svg s(128, 128);
  std::string halo = s.Radial(64, 64, 62, {{0, Hex(0xfff6c9), 0.9}, {0.4, Hex(0xffb0e0), 0.35}, {1, Hex(0xb068ff), 0}});
  s.Circle(64, 64, 62, Fill(halo));
  std::string spectrum = s.Linear(14, 14, 114, 114,
                                  {{0, kSpectrum[0]},
                                   {0.2, kSpectrum[1]},
                                   {0.36, kSpectrum[2]},
                                   {0.52, kSpectrum[3]},
                                   {0.68, kSpectrum[4]},
                                   {0.84, kSpectrum[5]},
                                   {1, kSpectrum[6]}});
  s.Path(SymbolPath("rainbow", 64, 64, 116), Fill(spectrum));
  s.Path(SymbolPath("rainbow", 64, 64, 56), Fill(kWhite));
  return std::move(s).Finish();
}

SpriteSvg Snowflake() {
  Svg s(128, 128);
  std::string g = s.Radial(64, 64, 62, {{0, kWhite, 0.5}, {1, kWhite, 0}});
  s.Circle(64, 64, 62, Fill(g));
  s.Path(SnowflakePath(64, 64, 52), NoFill() + Stroke(kWhite, 8) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg Star() {
  Svg s(96, 96);
  s.Path(StarPath(48, 50, 44, 20, 5), Fill(kWhite) + Stroke(kWhite, 4) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg Confetti() {
  // The 32 by 56 slip leaves a margin of 4 on all sides of the 40 by 64 canvas. The greyer strip
  // on its left gives it some relief.
  Svg s(40, 64);
  s.Rect(4, 4, 32, 56, 6, Fill(kWhite));
  s.Rect(8, 8, 8, 48, 4, Fill(Hex(0xdfe6f0)));
  return std::move(s).Finish();
}

// An angular splinter of the block's ice: five to six corners, a lit facet, a bright edge.
SpriteSvg Shard(const Tone& t) {
  Svg s(96, 96);
  // Seeding from the tone's base colour gives a tone the same splinter on each build. The draws
  // must keep their order (corner count, then angle and radius per corner, then the tilt), or
  // existing shards change shape.
  Rng rng(0x5a4d + t.base.r * 3 + t.base.g * 5 + t.base.b * 7);
  const int n = 5 + rng.Int(0, 2);
  // Room for six corners, which fits because Int leaves out its upper bound: n is 5 or 6.
  double pts[6][2];
  for (int i = 0; i < n; ++i) {
    // Corners are spaced evenly with up to 18 degrees of jitter. Even with six corners, 60 degrees
    // apart, neighbours stay at least 24 degrees apart, so the outline never doubles back. The -90
    // puts corner 0 near the top.
    double a = (i * 360.0 / n + rng.Real(-18, 18) - 90) * kRad;
    // Long and narrow: stretched along one diagonal like a real splinter.
    double r = (i == 0 || i == n / 2 + 1) ? rng.Real(40, 44) : rng.Real(20, 30);
    // Radii stay at or below 44 around the centre at 48, so corners keep about 4 px from the edge,
    // enough for half the outline. The later rotation about the same centre keeps that distance.
    pts[i][0] = 48 + r * std::cos(a);
    pts[i][1] = 48 + r * std::sin(a);
  }
  PathData p;
  for (int i = 0; i < n; ++i) (i == 0 ? p.M(pts[i][0], pts[i][1]) : p.L(pts[i][0], pts[i][1]));
  p.Z();
  const bool rainbow = t.name == "rainbow";
  std::string body =
      rainbow
          ? s.Linear(
                10, 10, 86, 86,
                {{0, kSpectrum[0]}, {0.25, kSpectrum[2]}, {0.5, kSpectrum[3]}, {0.75, kSpectrum[4]}, {1, kSpectrum[6]}})
          : s.Linear(20, 8, 76, 88, {{0, Lighten(t.light, 0.4)}, {0.45, t.base}, {1, t.dark}});
  s.Group(" transform=\"rotate(" + Num(rng.Real(-30, 30)) + " 48 48)\"");
  s.Path(p, Fill(body, 0.94) + Stroke(Lighten(t.light, 0.5), 2.5, 0.9) + RoundJoin());
  // The lit facet: a triangle from the centre to the first edge.
  PathData f;
  f.M(48, 48).L(pts[0][0], pts[0][1]).L(pts[1][0], pts[1][1]).Z();
  s.Path(f, Fill(kWhite, 0.45));
  PathData d;
  // The shaded facet lies across from the lit one: corners 2 and 3 of five, or 3 and 4 of six, so
  // n / 2 + 1 stays a valid index.
  d.M(48, 48).L(pts[n / 2][0], pts[n / 2][1]).L(pts[n / 2 + 1][0], pts[n / 2 + 1][1]).Z();
  s.Path(d, Fill(t.dark, 0.25));
  s.Line(pts[0][0], pts[0][1], 48, 48, Stroke(kWhite, 2, 0.8) + RoundJoin());
  s.Circle(pts[0][0] * 0.7 + 48 * 0.3, pts[0][1] * 0.7 + 48 * 0.3, 3, Fill(kWhite));
  s.End();
  return std::move(s).Finish();
}

// Pairs a sprite name with a builder that takes no arguments. Shard needs a Tone, so it is reached
// by prefix instead of through this table.
struct Entry {
  std::string_view name;
  SpriteSvg (*build)();
};

const auto kEntries = std::to_array<Entry>({
    {"ring", Ring},
    {"glow", Glow},
    {"spark", Spark},
    {"sparkle", Sparkle},
    {"sparkle_rainbow", SparkleRainbow},
    {"snowflake", Snowflake},
    {"star", Star},
    {"confetti", Confetti},
});

constexpr std::string_view kShardPrefix = "shard_";

}  // namespace

// Fixed sprites come first in table order, then one shard per tone. BuildFxSprite takes these same
// spellings, so a new table row is both listed and buildable.
std::vector<std::string> FxSpriteNames() {
  std::vector<std::string> names;
  for (const Entry& e : kEntries) names.emplace_back(e.name);
  for (const Tone& t : kTones) names.push_back(std::string(kShardPrefix) + std::string(t.name));
  return names;
}

std::optional<SpriteSvg> BuildFxSprite(std::string_view name) {
  for (const Entry& e : kEntries)
    if (e.name == name) return e.build();
  // substr clamps its length, so names shorter than the prefix simply fail to match. A tone that
  // FindTone does not know falls through to nullopt.
  if (name.substr(0, kShardPrefix.size()) == kShardPrefix)
    if (const Tone* t = FindTone(name.substr(kShardPrefix.size()))) return Shard(*t);
  return std::nullopt;
}

}  // namespace art
