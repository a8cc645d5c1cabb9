// A small SVG writer limited to what the game's rasteriser draws: shapes, user-space gradients, opacity.
#include "art/svg.h"

#include <cmath>
#include <numbers>

namespace art {

namespace {
// Turns drawing calls into the text of one standalone SVG document. Gradient calls write a
// definition and return a paint reference, the snippet functions wrap paints or colours as
// attributes, and shape calls splice those attributes into an element. Definitions and shapes
// collect in two separate strings, so a gradient can be made at any point while shapes are being
// written, and Finish() joins the two. Shapes are painted in call order, so later ones cover
// earlier ones. Coordinates go through a shared fixed-point formatter.
constexpr double kDeg = std::numbers::pi / 180.0;

// Fixed-point formatting by hand: printf's float path dominated the cost of building a sprite.
void AppendFixed(std::string& out, double v, int decimals) {
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  double scaled = v * static_cast<double>(scale);
  // The cast truncates towards zero, so half a unit is added away from zero first: 2.36 at one
  // decimal becomes 23.6, then 24.1, then 24, and is written as 2.4.
  long long t = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  bool negative = t < 0;
  if (negative) t = -t;
  long long whole = t / scale, frac = t % scale;
  if (frac != 0) {
    int digits = decimals;
    while (frac % 10 == 0) {  // trailing zeros are noise
      frac /= 10;
      --digits;
    }
    // Counts digits instead of stopping at frac == 0, so zeros right after the point survive: 0.05
    // at three decimals gives frac 50, cut to 5 with two digits left, and prints as 05.
    for (int i = 0; i < digits; ++i) {
      *--p = static_cast<char>('0' + frac % 10);
      frac /= 10;
    }
    *--p = '.';
  }
  // Runs at least once, so values below one keep their leading 0.
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  if (negative) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

void AppendNum(std::string& out, double v) {
  if (v > -0.05 && v < 0.05) v = 0;  // no "-0"
  AppendFixed(out, v, 1);
}

std::string Alpha(double a) {
  std::string s;
  AppendFixed(s, a < 0 ? 0.0 : (a > 1 ? 1.0 : a), 3);
  return s;
}

std::string Scale(double k) {
  std::string s;
  // Four decimals, because the single one of AppendNum() would turn a scale of 0.84 into 0.8.
  AppendFixed(s, k, 4);
  return s;
}
}  // namespace

// t = 0 gives a and t = 1 gives b; results outside 0..255 are clamped instead of wrapping in the
// uint8_t. A channel of 0 lightened by 0.35 becomes 89.25, rounded to 89.
Rgb Mix(Rgb a, Rgb b, double t) {
  auto ch = [t](uint8_t x, uint8_t y) {
    double v = x + (y - x) * t;
    return static_cast<uint8_t>(std::lround(v < 0 ? 0 : (v > 255 ? 255 : v)));
  };
  return Rgb{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

std::string Greyscale(std::string_view svg) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out(svg);
  for (size_t i = 0; i + 7 <= out.size(); ++i) {
    if (out[i] != '#') continue;
    int v[6];
    bool colour = true;
    for (int k = 0; k < 6 && colour; ++k) colour = (v[k] = hex(out[i + 1 + k])) >= 0;
    // "#abc123x" is no colour, and neither is the "#id" of a url(#id) reference.
    if (!colour || (i + 7 < out.size() && hex(out[i + 7]) >= 0) || (i > 0 && out[i - 1] == '(')) continue;
    const double luma = 0.299 * (v[0] * 16 + v[1]) + 0.587 * (v[2] * 16 + v[3]) + 0.114 * (v[4] * 16 + v[5]);
    // Maps brightness 0..255 onto 96..236, so black becomes #606060, white becomes #ececec and the
    // value fits a byte.
    const auto grey = static_cast<uint8_t>(std::lround(96 + luma * 0.55));
    // Seven characters replace seven, so the offsets stay valid; the skip below plus the loop's
    // own step lands just past the new colour.
    out.replace(i, 7, Css(Rgb{grey, grey, grey}));
    i += 6;
  }
  return out;
}

std::string Css(Rgb c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char buf[7] = {'#',
                 kDigits[c.r >> 4],
                 kDigits[c.r & 15],
                 kDigits[c.g >> 4],
                 kDigits[c.g & 15],
                 kDigits[c.b >> 4],
                 kDigits[c.b & 15]};
  // The buffer has no terminating zero, so the length is passed explicitly.
  return std::string(buf, 7);
}

std::string Fixed(double v, int decimals) {
  std::string s;
  AppendFixed(s, v, decimals);
  return s;
}

std::string Num(double v) {
  std::string s;
  AppendNum(s, v);
  return s;
}

std::string Fill(Rgb c, double alpha) {
  return Fill(Css(c), alpha);
}

// Starts with a space, like the other snippets, so they can be joined with + and put straight
// after an element's last attribute. Full opacity is the SVG default and is left out.
std::string Fill(std::string_view paint, double alpha) {
  std::string s = " fill=\"";
  s.append(paint);
  s += '"';
  if (alpha < 1) s += " fill-opacity=\"" + Alpha(alpha) + '"';
  return s;
}

std::string Stroke(Rgb c, double width, double alpha) {
  return Stroke(Css(c), width, alpha);
}

// Writes stroke attributes only. A path or circle meant to be hollow needs NoFill() as well, or
// SVG fills it black.
std::string Stroke(std::string_view paint, double width, double alpha) {
  std::string s = " stroke=\"";
  s.append(paint);
  s += "\" stroke-width=\"" + Num(width) + '"';
  if (alpha < 1) s += " stroke-opacity=\"" + Alpha(alpha) + '"';
  return s;
}

std::string NoFill() {
  return " fill=\"none\"";
}
std::string Opacity(double a) {
  return " opacity=\"" + Alpha(a) + '"';
}
std::string RoundJoin() {
  return " stroke-linejoin=\"round\" stroke-linecap=\"round\"";
}

PathData& PathData::M(double x, double y) {
  d_ += 'M';
  AppendNum(d_, x);
  d_ += ' ';
  AppendNum(d_, y);
  return *this;
}
PathData& PathData::L(double x, double y) {
  d_ += 'L';
  AppendNum(d_, x);
  d_ += ' ';
  AppendNum(d_, y);
  return *this;
}
PathData& PathData::Q(double x1, double y1, double x, double y) {
  d_ += 'Q';
  for (double v : {x1, y1, x, y}) {
    AppendNum(d_, v);
    d_ += ' ';
  }
  return *this;
}
PathData& PathData::C(double x1, double y1, double x2, double y2, double x, double y) {
  d_ += 'C';
  for (double v : {x1, y1, x2, y2, x, y}) {
    AppendNum(d_, v);
    d_ += ' ';
  }
  return *this;
}
PathData& PathData::A(double rx, double ry, double rot, bool large, bool sweep, double x, double y) {
  d_ += 'A';
  AppendNum(d_, rx);
  d_ += ' ';
  AppendNum(d_, ry);
  d_ += ' ';
  AppendNum(d_, rot);
  // large picks the longer of the possible arcs between the two points; sweep picks the one
  // running clockwise on screen, where y points down.
  d_ += large ? " 1 " : " 0 ";
  d_ += sweep ? "1 " : "0 ";
  AppendNum(d_, x);
  d_ += ' ';
  AppendNum(d_, y);
  return *this;
}
PathData& PathData::Z() {
  d_ += 'Z';
  return *this;
}

Svg::Svg(int width, int height) : width_(width), height_(height) {
  defs_.reserve(1024);
  body_.reserve(4096);
}

namespace {

// Appends ` name="value"` without building temporaries: sprites are built lazily while a screen opens.
void Attr(std::string& out, std::string_view name, double v) {
  out += ' ';
  out.append(name);
  out += "=\"";
  AppendNum(out, v);
  out += '"';
}

void Stops(std::string& out, std::initializer_list<Stop> stops) {
  for (const Stop& st : stops) {
    out += "<stop offset=\"";
    // Offsets and alphas are clamped to 0..1 but not sorted, so stops must be listed in rising
    // order.
    AppendFixed(out, st.at < 0 ? 0.0 : (st.at > 1 ? 1.0 : st.at), 3);
    out += "\" stop-color=\"";
    out += Css(st.color);
    out += "\" stop-opacity=\"";
    AppendFixed(out, st.alpha < 0 ? 0.0 : (st.alpha > 1 ? 1.0 : st.alpha), 3);
    out += "\"/>";
  }
}

}  // namespace

std::string Svg::Linear(double x1, double y1, double x2, double y2, std::initializer_list<Stop> stops) {
  // Built in steps: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string at -O2.
  std::string id(1, 'g');
  // Linear and radial gradients share this counter, which keeps the ids g0, g1 and so on unique
  // within the document.
  id += std::to_string(nextId_++);
  defs_ += "<linearGradient id=\"";
  defs_ += id;
  defs_ += "\" gradientUnits=\"userSpaceOnUse\"";
  Attr(defs_, "x1", x1);
  Attr(defs_, "y1", y1);
  Attr(defs_, "x2", x2);
  Attr(defs_, "y2", y2);
  defs_ += '>';
  Stops(defs_, stops);
  defs_ += "</linearGradient>";
  std::string url = "url(#";
  url += id;
  url += ')';
  return url;
}

std::string Svg::Radial(double cx, double cy, double r, std::initializer_list<Stop> stops,
                        std::string_view gradientTransform) {
  // Built in steps: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string at -O2.
  std::string id(1, 'g');
  id += std::to_string(nextId_++);
  defs_ += "<radialGradient id=\"";
  defs_ += id;
  defs_ += "\" gradientUnits=\"userSpaceOnUse\"";
  Attr(defs_, "cx", cx);
  Attr(defs_, "cy", cy);
  Attr(defs_, "r", r);
  if (!gradientTransform.empty()) {
    // Takes a bare transform list such as translate(...), whereas Transform() returns a whole
    // attribute and would not fit here.
    defs_ += " gradientTransform=\"";
    defs_.append(gradientTransform);
    defs_ += '"';
  }
  defs_ += '>';
  Stops(defs_, stops);
  defs_ += "</radialGradient>";
  std::string url = "url(#";
  url += id;
  url += ')';
  return url;
}

Svg& Svg::Rect(double x, double y, double w, double h, double rx, std::string_view attrs) {
  body_ += "<rect";
  Attr(body_, "x", x);
  Attr(body_, "y", y);
  Attr(body_, "width", w);
  Attr(body_, "height", h);
  if (rx > 0) {
    Attr(body_, "rx", rx);
    Attr(body_, "ry", rx);
  }
  body_.append(attrs);
  body_ += "/>";
  return *this;
}

Svg& Svg::Circle(double cx, double cy, double r, std::string_view attrs) {
  body_ += "<circle";
  Attr(body_, "cx", cx);
  Attr(body_, "cy", cy);
  Attr(body_, "r", r);
  body_.append(attrs);
  body_ += "/>";
  return *this;
}

Svg& Svg::Ellipse(double cx, double cy, double rx, double ry, std::string_view attrs) {
  body_ += "<ellipse";
  Attr(body_, "cx", cx);
  Attr(body_, "cy", cy);
  Attr(body_, "rx", rx);
  Attr(body_, "ry", ry);
  body_.append(attrs);
  body_ += "/>";
  return *this;
}

Svg& Svg::Path(std::string_view d, std::string_view attrs) {
  body_ += "<path d=\"";
  body_.append(d);
  body_ += '"';
  body_.append(attrs);
  body_ += "/>";
  return *this;
}

Svg& Svg::Line(double x1, double y1, double x2, double y2, std::string_view attrs) {
  body_ += "<line";
  Attr(body_, "x1", x1);
  Attr(body_, "y1", y1);
  Attr(body_, "x2", x2);
  Attr(body_, "y2", y2);
  body_.append(attrs);
  body_ += "/>";
  return *this;
}

// Nothing tracks open groups, so each call needs a matching End() before Finish() for the document
// to be well formed.
Svg& Svg::Group(std::string_view attrs) {
  body_ += "<g";
  body_.append(attrs);
  body_ += '>';
  return *this;
}

Svg& Svg::End() {
  body_ += "</g>";
  return *this;
}

// Callable only on an rvalue, hence std::move(s).Finish() in the builders. Definitions go ahead of
// the shapes, and the defs element is left out when no gradient was made.
SpriteSvg Svg::Finish() && {
  std::string out;
  out.reserve(defs_.size() + body_.size() + 200);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
         std::to_string(height_) + "\" viewBox=\"0 0 " + std::to_string(width_) + ' ' + std::to_string(height_) + "\">";
  if (!defs_.empty()) out += "<defs>" + defs_ + "</defs>";
  out += body_;
  out += "</svg>";
  return SpriteSvg{std::move(out), width_, height_};
}

// Runs clockwise from the end of the top-left corner. r must not exceed half the shorter side, or
// the straight runs turn back on themselves.
std::string RoundRectPath(double x, double y, double w, double h, double r) {
  PathData p;
  p.M(x + r, y).L(x + w - r, y).A(r, r, 0, false, true, x + w, y + r).L(x + w, y + h - r);
  p.A(r, r, 0, false, true, x + w - r, y + h).L(x + r, y + h).A(r, r, 0, false, true, x, y + h - r);
  p.L(x, y + r).A(r, r, 0, false, true, x + r, y).Z();
  return p.str();
}

std::string StarPath(double cx, double cy, double outer, double inner, int points, double rotDeg) {
  PathData p;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate every 180 / points degrees: five points give ten vertices 36
    // degrees apart. The default of -90 points the first tip straight up, since y grows downwards.
    double a = (rotDeg + i * 180.0 / points) * kDeg;
    double r = (i % 2 == 0) ? outer : inner;
    if (i == 0)
      p.M(cx + r * std::cos(a), cy + r * std::sin(a));
    else
      p.L(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  p.Z();
  return p.str();
}

std::string HeartPath(double cx, double cy, double s) {
  // s is the full width; the point sits at cy + 0.45 s, the lobes' tops at cy - 0.42 s.
  PathData p;
  p.M(cx, cy + 0.45 * s);
  // Three curves climb the left side to the notch at cy - 0.27 s and three mirrored ones return to
  // the point, so a change on one side needs its twin on the other.
  p.C(cx - 0.18 * s, cy + 0.28 * s, cx - 0.5 * s, cy + 0.08 * s, cx - 0.5 * s, cy - 0.16 * s);
  p.C(cx - 0.5 * s, cy - 0.34 * s, cx - 0.36 * s, cy - 0.44 * s, cx - 0.24 * s, cy - 0.44 * s);
  p.C(cx - 0.12 * s, cy - 0.44 * s, cx - 0.04 * s, cy - 0.37 * s, cx, cy - 0.27 * s);
  p.C(cx + 0.04 * s, cy - 0.37 * s, cx + 0.12 * s, cy - 0.44 * s, cx + 0.24 * s, cy - 0.44 * s);
  p.C(cx + 0.36 * s, cy - 0.44 * s, cx + 0.5 * s, cy - 0.34 * s, cx + 0.5 * s, cy - 0.16 * s);
  p.C(cx + 0.5 * s, cy + 0.08 * s, cx + 0.18 * s, cy + 0.28 * s, cx, cy + 0.45 * s);
  p.Z();
  return p.str();
}

std::string SnowflakePath(double cx, double cy, double r) {
  PathData p;
  for (int i = 0; i < 6; ++i) {
    double a = (i * 60.0 - 90.0) * kDeg;
    double ux = std::cos(a), uy = std::sin(a);
    p.M(cx, cy).L(cx + ux * r, cy + uy * r);
    for (double t : {0.45, 0.72}) {
      double bx = cx + ux * r * t, by = cy + uy * r * t;
      // The inner branches are longer: with r = 100 they start 45 out and run 30, while the outer
      // ones start 72 out and run 22. Those reach about 88 along the arm, so the arm's tip stays
      // outermost.
      double len = r * (t < 0.5 ? 0.3 : 0.22);
      for (double side : {-1.0, 1.0}) {
        double b = a + side * 45.0 * kDeg;
        p.M(bx, by).L(bx + std::cos(b) * len, by + std::sin(b) * len);
      }
    }
  }
  return p.str();
}

// SVG applies the list to a shape from right to left: scale, then rotation, both about the shape's
// own origin, then the move. A zero rotation or a scale of 1 is dropped; the translation is always
// written.
std::string Transform(double tx, double ty, double rotDeg, double scale) {
  std::string s = " transform=\"translate(" + Num(tx) + ' ' + Num(ty) + ')';
  if (rotDeg != 0) s += " rotate(" + Num(rotDeg) + ')';
  if (scale != 1) s += " scale(" + Scale(scale) + ')';
  s += '"';
  return s;
}

}  // namespace art
