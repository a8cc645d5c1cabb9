// Shared drawing pieces of the interface atlas: shadows, glossy buttons, frosted panels, glyphs.
#include "art/ui_kit.h"

#include <algorithm>

namespace art {

void SoftShadow(Svg& s, double x, double y, double w, double h, double r, Rgb color, double alpha, double spread) {
  // Four plates, widest and faintest first; their overlap builds a falloff close to a Gaussian blur.
  for (int i = 3; i >= 0; --i) {
    double g = spread * i / 3.0;
    s.Rect(x - g, y - g, w + 2 * g, h + 2 * g, r + g, Fill(color, alpha * (i == 0 ? 0.4 : 0.2)));
  }
}

void GlossyButton(Svg& s, double x, double y, double w, double h, double r, Rgb base, ButtonLook look) {
  if (look == ButtonLook::Disabled) base = Hex(0xb4bfcd);
  const double lip = h * 0.1;
  const bool pressed = look == ButtonLook::Pressed;
  const double sink = pressed ? lip * 0.7 : 0;
  const double faceH = h - lip;
  if (!pressed)
    SoftShadow(s, x + 4, y + lip + 10, w - 8, faceH, r, Darken(base, 0.6), 0.35, 8);
  else
    SoftShadow(s, x + 6, y + lip + 4, w - 12, faceH, r, Darken(base, 0.6), 0.3, 5);
  // Lip (the button's side), then the face on top of it.
  Rgb lipColor = Darken(base, 0.32);
  s.Rect(x, y + lip, w, faceH, r, Fill(lipColor));
  Rgb top = Lighten(base, pressed ? 0.18 : 0.34);
  Rgb mid = pressed ? Darken(base, 0.06) : base;
  Rgb bottom = Mix(base, lipColor, pressed ? 0.45 : 0.3);
  std::string face = s.Linear(0, y + sink, 0, y + sink + faceH, {{0, top}, {0.5, mid}, {1, bottom}});
  double fy = y + sink;
  s.Rect(x, fy, w, faceH, r, Fill(face));
  // Inner glow near the lower edge: light bouncing inside the candy shell.
  std::string bounce = s.Linear(0, fy + faceH * 0.55, 0, fy + faceH, {{0, kWhite, 0}, {1, Lighten(base, 0.5), 0.55}});
  s.Rect(x + 6, fy + faceH * 0.55, w - 12, faceH * 0.45 - 6, std::max(0.0, r - 6), Fill(bounce));
  // Gloss band.
  double gh = faceH * 0.44;
  std::string gloss = s.Linear(0, fy + 6, 0, fy + 6 + gh, {{0, kWhite, pressed ? 0.45 : 0.75}, {1, kWhite, 0.06}});
  s.Rect(x + r * 0.45, fy + 7, w - r * 0.9, gh, gh / 2, Fill(gloss));
  // Rims: a crisp light edge and a thin dark outline.
  s.Rect(x + 2.5, fy + 2.5, w - 5, faceH - 5, r - 2.5,
         NoFill() + Stroke(kWhite, 4, look == ButtonLook::Disabled ? 0.35 : 0.55));
  s.Rect(x, y, w, h - (pressed ? lip - sink : 0), r, NoFill() + Stroke(Darken(base, 0.45), 3, 0.5));
  // Specular dots on the left of the gloss.
  s.Ellipse(x + r * 0.8, fy + faceH * 0.28, r * 0.16, r * 0.1, Fill(kWhite, pressed ? 0.5 : 0.9));
  s.Circle(x + r * 1.25, fy + faceH * 0.2, r * 0.06, Fill(kWhite, pressed ? 0.4 : 0.8));
}

void FrostPanel(Svg& s, double x, double y, double w, double h, double r, bool snowCap) {
  SoftShadow(s, x + 6, y + 20, w - 12, h - 10, r, Hex(0x143a6b), 0.28, 14);
  std::string rim = s.Linear(0, y, 0, y + h, {{0, Hex(0xc9ecff)}, {0.5, Hex(0x8fd0fb)}, {1, Hex(0x5fa8e8)}});
  s.Rect(x, y, w, h, r, Fill(rim));
  double in = std::min(w, h) * 0.03 + 10;
  std::string face = s.Linear(0, y + in, 0, y + h - in, {{0, Hex(0xffffff)}, {0.6, Hex(0xf3faff)}, {1, Hex(0xe3f2fd)}});
  s.Rect(x + in, y + in, w - 2 * in, h - 2 * in, std::max(8.0, r - in), Fill(face));
  s.Rect(x + in, y + in, w - 2 * in, h - 2 * in, std::max(8.0, r - in), NoFill() + Stroke(Hex(0x7fc0ef), 3, 0.7));
  s.Rect(x + 3, y + 3, w - 6, h - 6, r - 3, NoFill() + Stroke(kWhite, 5, 0.75));
  // Sheen on the rim's upper left.
  s.Path(PathData()
             .M(x + 8, y + r + 40)
             .L(x + 8, y + r)
             .A(r - 8, r - 8, 0, false, true, x + r, y + 8)
             .L(x + w * 0.4, y + 8),
         NoFill() + Stroke(kWhite, 6, 0.7) + RoundJoin());
  if (!snowCap) return;
  // Snow resting on the top edge, with soft drips over the rim.
  PathData snow;
  double x0 = x + r * 0.55, x1 = x + w - r * 0.55, top = y - 14;
  snow.M(x0, y + 10).Q(x0 - 10, top + 10, x0 + 30, top);
  double span = x1 - x0 - 60;
  int bumps = std::max(3, static_cast<int>(span / 140));
  for (int i = 0; i < bumps; ++i) {
    double a = x0 + 30 + span * i / bumps, b = x0 + 30 + span * (i + 1) / bumps;
    snow.Q((a + b) / 2, top - 10 - (i % 2) * 6, b, top + (i % 2) * 3);
  }
  snow.Q(x1 + 10, top + 10, x1, y + 10);
  // Lower edge with drips.
  int drips = bumps + 1;
  double px = x1;
  for (int i = 0; i < drips; ++i) {
    double nx = x1 - (x1 - x0) * (i + 1) / drips;
    double dripD = (i % 3 == 1) ? 34 : 18;
    snow.Q(px - (px - nx) * 0.25, y + 14, (px + nx) / 2, y + dripD).Q(px - (px - nx) * 0.75, y + 14, nx, y + 10);
    px = nx;
  }
  snow.Z();
  s.Path(snow, Fill(Hex(0x9ccbef), 0.5) + Transform(0, 5));
  std::string sg = s.Linear(0, top - 10, 0, y + 34, {{0, kWhite}, {1, Hex(0xe6f3fc)}});
  s.Path(snow, Fill(sg));
}

void Glyph(Svg& s, const std::string& d, double strokeWidth, Rgb color, double shadowDy) {
  if (strokeWidth > 0) {
    s.Path(d, NoFill() + Stroke(Hex(0x1d3a66), strokeWidth, 0.3) + RoundJoin() + Transform(0, shadowDy));
    s.Path(d, NoFill() + Stroke(color, strokeWidth) + RoundJoin());
  } else {
    s.Path(d, Fill(Hex(0x1d3a66), 0.3) + Transform(0, shadowDy));
    s.Path(d, Fill(color));
  }
}

}  // namespace art
