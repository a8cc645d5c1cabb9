// A small SVG writer limited to what the game's rasteriser draws: shapes, user-space gradients, opacity.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "art/sprites.h"

namespace art {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

constexpr Rgb Hex(uint32_t v) {
  return Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

inline constexpr Rgb kWhite = Hex(0xffffff);
inline constexpr Rgb kBlack = Hex(0x000000);

Rgb Mix(Rgb a, Rgb b, double t);
inline Rgb Lighten(Rgb c, double t) {
  return Mix(c, kWhite, t);
}
inline Rgb Darken(Rgb c, double t) {
  return Mix(c, kBlack, t);
}

// "#rrggbb"
std::string Css(Rgb c);

// The same document with every "#rrggbb" colour turned into a grey of its brightness, lifted towards
// light grey: the plainly greyed look of something used up.
std::string Greyscale(std::string_view svg);

// Attribute snippets. Every shape needs an explicit fill (the SVG default is black), so Stroke() alone
// also writes fill="none"; combine with Fill() when both are wanted.
std::string Fill(Rgb c, double alpha = 1);
std::string Fill(std::string_view paint, double alpha = 1);  // e.g. the url(#..) of a gradient
std::string Stroke(Rgb c, double width, double alpha = 1);
std::string Stroke(std::string_view paint, double width, double alpha = 1);
std::string NoFill();
std::string Opacity(double a);
std::string RoundJoin();

// Number formatting shared by all builders: one decimal place is far below a pixel at any size.
std::string Num(double v);
// The same with more decimals, for ratios such as scale factors.
std::string Fixed(double v, int decimals);

struct Stop {
  double at;
  Rgb color;
  double alpha = 1;
};

// Path data builder: p.M(x, y).L(x, y).C(...).Z().
class PathData {
 public:
  PathData& M(double x, double y);
  PathData& L(double x, double y);
  PathData& Q(double x1, double y1, double x, double y);
  PathData& C(double x1, double y1, double x2, double y2, double x, double y);
  PathData& A(double rx, double ry, double rot, bool large, bool sweep, double x, double y);
  PathData& Z();
  const std::string& str() const { return d_; }

 private:
  std::string d_;
};

class Svg {
 public:
  Svg(int width, int height);

  // Gradients are defined in the user space of the shape that uses them (objectBoundingBox gradients
  // are ignored by the rasteriser). Each returns the paint string "url(#gN)".
  std::string Linear(double x1, double y1, double x2, double y2, std::initializer_list<Stop> stops);
  std::string Radial(double cx, double cy, double r, std::initializer_list<Stop> stops,
                     std::string_view gradientTransform = {});

  Svg& Rect(double x, double y, double w, double h, double rx, std::string_view attrs);
  Svg& Circle(double cx, double cy, double r, std::string_view attrs);
  Svg& Ellipse(double cx, double cy, double rx, double ry, std::string_view attrs);
  Svg& Path(std::string_view d, std::string_view attrs);
  Svg& Path(const PathData& d, std::string_view attrs) { return Path(d.str(), attrs); }
  Svg& Line(double x1, double y1, double x2, double y2, std::string_view attrs);
  Svg& Group(std::string_view attrs);  // "<g attrs>"; close with End()
  Svg& End();

  int width() const { return width_; }
  int height() const { return height_; }

  SpriteSvg Finish() &&;

 private:
  int width_;
  int height_;
  int nextId_ = 0;
  std::string defs_;
  std::string body_;
};

// Shape helpers used by several atlases.
std::string RoundRectPath(double x, double y, double w, double h, double r);
std::string StarPath(double cx, double cy, double outer, double inner, int points, double rotDeg = -90);
std::string HeartPath(double cx, double cy, double size);
std::string SnowflakePath(double cx, double cy, double r);  // stroke it; arms with side branches
std::string Transform(double tx, double ty, double rotDeg = 0, double scale = 1);

}  // namespace art
