// The records screen's pictures: the menu's chart glyph, and the history chart's bars and their
// caps (an ice bead for a contest lost, a gold one for a win) and its frame.
#include "art/palette.h"
#include "art/svg.h"
#include "art/ui_kit.h"

namespace art {

SpriteSvg IconRecordsSprite() {
  Svg s(140, 140);
  // Three rising bars on a base line, the tallest crowned by a star.
  Glyph(s, PathData().M(22, 116).L(118, 116).str(), 10);
  Glyph(s, PathData().M(34, 106).L(34, 82).L(52, 82).L(52, 106).Z().str());
  Glyph(s, PathData().M(61, 106).L(61, 62).L(79, 62).L(79, 106).Z().str());
  Glyph(s, PathData().M(88, 106).L(88, 44).L(106, 44).L(106, 106).Z().str());
  Glyph(s, StarPath(97, 24, 14, 6, 5));
  return std::move(s).Finish();
}

// Stretched to each contest's height: a vertical fill with no corners to distort, lit from the left
// like the ice blocks.
SpriteSvg ChartBarSprite(bool won) {
  Svg s(40, 200);
  const Rgb top = won ? Hex(0xffe680) : Hex(0xa8dcff);
  const Rgb bottom = won ? Hex(0xe08a00) : Hex(0x2f7fd6);
  s.Rect(0, 0, 40, 200, 0, Fill(s.Linear(0, 0, 0, 200, {{0, top}, {1, bottom}})));
  s.Rect(5, 0, 9, 200, 0, Fill(kWhite, 0.35));
  s.Rect(34, 0, 6, 200, 0, Fill(won ? Hex(0xb86e00) : Hex(0x1d4f8a), 0.45));
  return std::move(s).Finish();
}

SpriteSvg ChartCapSprite(bool won) {
  Svg s(60, 60);
  if (won) {
    const std::string d = StarPath(30, 31, 27, 12, 5);
    s.Path(d, Fill(s.Linear(0, 4, 0, 56, {{0, Hex(0xfff1a0)}, {1, Hex(0xffb81f)}})) + Stroke(Hex(0xd99000), 3) +
                  RoundJoin());
    s.Ellipse(24, 20, 5, 3, Fill(kWhite, 0.9));
  } else {
    s.Circle(30, 30, 22,
             Fill(s.Radial(24, 22, 26, {{0, kWhite}, {0.5, kIceBlue}, {1, Hex(0x2f7fd6)}})) + Stroke(Hex(0x1d4f8a), 3));
    s.Ellipse(23, 21, 6, 4, Fill(kWhite, 0.9));
  }
  return std::move(s).Finish();
}

// The chart's ground: a sunken frosted field with faint level lines.
SpriteSvg ChartFrameSprite() {
  Svg s(900, 520);
  s.Rect(0, 0, 900, 520, 36, Fill(Hex(0x0b2a55), 0.18));
  s.Rect(6, 6, 888, 508, 32, Fill(s.Linear(0, 6, 0, 514, {{0, Hex(0xd7efff)}, {1, kFrost}})) + Stroke(kIceBlue, 4));
  for (int y = 110; y < 480; y += 90) s.Rect(40, y, 820, 3, 1.5, Fill(kInk, 0.12));
  return std::move(s).Finish();
}

}  // namespace art
