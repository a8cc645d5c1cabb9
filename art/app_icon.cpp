/*
 * Draws the icon as one SVG, back to front: an opaque sky gradient, a soft glow, a few flakes,
 * then four ice blocks in a two by two grid. Each shape covers what was drawn before it, so the
 * order of the calls is the order of the layers.
 */
#include "art/app_icon.h"

#include <string>

#include "art/ice_block.h"
#include "art/palette.h"
#include "art/svg.h"

namespace art {

SpriteSvg AppIcon() {
  constexpr int kSize = 512;
  Svg s(kSize, kSize);
  const std::string sky = s.Linear(0, 0, 0, kSize, {{0, Hex(0x1b3a78)}, {1, Hex(0x0b1a3d)}});
  s.Rect(0, 0, kSize, kSize, 0, Fill(sky));
  const std::string glow = s.Radial(kSize / 2.0, kSize * 0.45, kSize * 0.5, {{0, kIceBlue, 0.45}, {1, kIceBlue, 0}});
  s.Rect(0, 0, kSize, kSize, 0, Fill(glow));
  // A few flakes of the game's snow.
  struct Flake {
    double x, y, r;
  };
  for (Flake f : {Flake{70, 90, 7}, Flake{430, 70, 5}, Flake{455, 400, 6}, Flake{60, 430, 5}, Flake{250, 40, 4}})
    s.Circle(f.x, f.y, f.r, Fill(kFrost, 0.8));
  // Two over two, like a column about to fall into place.
  constexpr double kBlock = 150, kGap = 6, kLeft = (kSize - 2 * kBlock - kGap) / 2.0, kTop = 104;
  // The pair is 2 × 150 + 6 = 306 wide, so the left column starts at 103 and the right one at 259.
  DrawIceBlock(s, *FindTone("pink"), kLeft, kTop, kBlock);
  DrawIceBlock(s, *FindTone("yellow"), kLeft + kBlock + kGap, kTop, kBlock);
  DrawIceBlock(s, *FindTone("blue"), kLeft, kTop + kBlock + kGap, kBlock);
  DrawIceBlock(s, *FindTone("green"), kLeft + kBlock + kGap, kTop + kBlock + kGap, kBlock);
  return std::move(s).Finish();
}

}  // namespace art
