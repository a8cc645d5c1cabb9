// Writes the home-screen icon as SVG: four of the game's own ice blocks on its night sky, drawn full
// bleed so that a phone may cut it to any shape (the blocks keep to the middle 60 %).
#include <cstdio>
#include <string>

#include "art/ice_block.h"
#include "art/palette.h"
#include "art/svg.h"

int main() {
  constexpr int kSize = 512;
  art::Svg s(kSize, kSize);
  const std::string sky = s.Linear(0, 0, 0, kSize, {{0, art::Hex(0x1b3a78)}, {1, art::Hex(0x0b1a3d)}});
  s.Rect(0, 0, kSize, kSize, 0, art::Fill(sky));
  const std::string glow =
      s.Radial(kSize / 2.0, kSize * 0.45, kSize * 0.5, {{0, art::kIceBlue, 0.45}, {1, art::kIceBlue, 0}});
  s.Rect(0, 0, kSize, kSize, 0, art::Fill(glow));
  // A few flakes of the game's snow.
  struct Flake {
    double x, y, r;
  };
  for (Flake f : {Flake{70, 90, 7}, Flake{430, 70, 5}, Flake{455, 400, 6}, Flake{60, 430, 5}, Flake{250, 40, 4}})
    s.Circle(f.x, f.y, f.r, art::Fill(art::kFrost, 0.8));
  // Two over two, the upper pair set in a little, like a column about to fall into place.
  constexpr double kBlock = 150, kGap = 6, kLeft = (kSize - 2 * kBlock - kGap) / 2.0, kTop = 104;
  art::DrawIceBlock(s, *art::FindTone("pink"), kLeft, kTop, kBlock);
  art::DrawIceBlock(s, *art::FindTone("yellow"), kLeft + kBlock + kGap, kTop, kBlock);
  art::DrawIceBlock(s, *art::FindTone("blue"), kLeft, kTop + kBlock + kGap, kBlock);
  art::DrawIceBlock(s, *art::FindTone("green"), kLeft + kBlock + kGap, kTop + kBlock + kGap, kBlock);
  const art::SpriteSvg icon = std::move(s).Finish();
  std::fwrite(icon.svg.data(), 1, icon.svg.size(), stdout);
  return 0;
}
