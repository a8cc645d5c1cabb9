// The single-player level row: stones for the levels passed and ahead, and the halo of the one in play.
#include "art/ui_kit.h"

namespace art {

SpriteSvg StageDoneSprite() {
  // A cleared level: a glossy ice disc with a white tick, the colours of the progress bar.
  Svg s(200, 200);
  s.Circle(100, 108, 90, Fill(Hex(0x0d2347), 0.28));
  std::string face = s.Linear(0, 12, 0, 188, {{0, Hex(0xa8f6ff)}, {0.5, Hex(0x4fd2ff)}, {1, Hex(0x2a8cf0)}});
  s.Circle(100, 100, 86, Fill(face));
  std::string gloss = s.Linear(0, 20, 0, 100, {{0, kWhite, 0.8}, {1, kWhite, 0.05}});
  s.Ellipse(100, 58, 58, 32, Fill(gloss));
  s.Circle(100, 100, 86, NoFill() + Stroke(Hex(0x1d6fd1), 5, 0.8));
  s.Circle(100, 100, 80, NoFill() + Stroke(kWhite, 4, 0.6));
  PathData tick;
  tick.M(60, 104).L(88, 132).L(142, 74);
  s.Path(tick, NoFill() + Stroke(Hex(0x0d3f86), 26, 0.35) + RoundJoin() + Transform(0, 5));
  s.Path(tick, NoFill() + Stroke(kWhite, 22) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg StageAheadSprite() {
  // A level still to come: a frosted disc, dimmer than the ones behind the player.
  Svg s(200, 200);
  s.Circle(100, 106, 80, Fill(Hex(0x0d2347), 0.2));
  std::string face = s.Linear(0, 20, 0, 180, {{0, Hex(0xe6f1fb), 0.7}, {1, Hex(0xa9bcd6), 0.55}});
  s.Circle(100, 100, 76, Fill(face));
  s.Circle(100, 100, 76, NoFill() + Stroke(kWhite, 4, 0.7));
  s.Circle(100, 100, 54, NoFill() + Stroke(kWhite, 3, 0.35));
  s.Path(PathData().M(44, 86).A(58, 58, 0, false, true, 86, 42), NoFill() + Stroke(kWhite, 5, 0.7) + RoundJoin());
  return std::move(s).Finish();
}

SpriteSvg StageNowSprite() {
  // Behind the player's avatar on the level in play: a golden halo with four sparkles.
  Svg s(240, 240);
  std::string glow =
      s.Radial(120, 120, 118, {{0, Hex(0xfff1a0), 0.9}, {0.62, Hex(0xffd23f), 0.55}, {1, Hex(0xffb81f), 0}});
  s.Circle(120, 120, 118, Fill(glow));
  s.Circle(120, 120, 104, NoFill() + Stroke(Hex(0xffd23f), 8));
  s.Circle(120, 120, 104, NoFill() + Stroke(kWhite, 2.5, 0.8));
  for (auto [x, y] : {std::pair{120.0, 14.0}, {226.0, 120.0}, {120.0, 226.0}, {14.0, 120.0}})
    s.Path(StarPath(x, y, 13, 4, 4, 0), Fill(kWhite, 0.95));
  return std::move(s).Finish();
}

}  // namespace art
