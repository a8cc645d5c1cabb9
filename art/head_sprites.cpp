// atlas_head: friendly avatars (people and animals) drawn from their number, for the contest's slots.
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

#include "art/atlases.h"
#include "art/palette.h"
#include "art/rng.h"
#include "art/svg.h"

namespace art {

namespace {

// The shapes below use literal coordinates on a 200 by 200 canvas centred on (100, 100). Changing
// this constant alone resizes the canvas without scaling the drawing.
constexpr int kHeadSize = 200;
// Valid head numbers form two separate ranges: 1 to 12 for the player and 66 to 659 for opponents,
// 594 of them. HeadNumber rejects 13 to 65.
constexpr int kFirstOpponent = 66;
constexpr int kLastOpponent = 659;
constexpr int kPlayerChoices = 12;

enum class Kind { Human, Cat, Dog, Bear, Bunny, Panda, Fox, Frog, Penguin, Mouse, Tiger, Koala, Chick };
// LookFor casts random integers straight to Hair, Eyes and Mouth, so their values must stay
// consecutive from zero and their counts (8, 4 and 4) must match the bounds used there. Kind and
// Extra are picked through tables, so their order is free.
enum class Hair { Short, Bob, Long, Bun, Pigtails, Spiky, Curly, SidePart };
enum class Eyes { Dots, Happy, Big, Wink };
enum class Mouth { Smile, Open, Cat, Grin };
enum class Extra { None, Glasses, Headphones, Beanie, Bow, Flower, Cap, Scarf, Star, Crown, Earmuffs, Sunglasses };

// Eighteen kind slots: six of them people, so a third of the field are faces.
constexpr std::array<Kind, 18> kKindSlots = {Kind::Human, Kind::Cat,     Kind::Dog,   Kind::Human, Kind::Bear,
                                             Kind::Bunny, Kind::Human,   Kind::Panda, Kind::Fox,   Kind::Human,
                                             Kind::Frog,  Kind::Penguin, Kind::Human, Kind::Mouse, Kind::Tiger,
                                             Kind::Human, Kind::Koala,   Kind::Chick};
// The table lengths are part of the arithmetic in LookFor: 12 backdrops, 12 extras and 18 kind
// slots give its combination count, and the colour tables match its random bounds. Resizing one
// means changing LookFor as well.
constexpr std::array<Rgb, 12> kBackdrops = {Hex(0xffd3e2), Hex(0xffe7a8), Hex(0xc3f0d2), Hex(0xc9e6ff),
                                            Hex(0xe2d3ff), Hex(0xffd8bf), Hex(0xbfeeed), Hex(0xf6cdef),
                                            Hex(0xdcebbd), Hex(0xffdada), Hex(0xd1d9ff), Hex(0xfff0c4)};
constexpr std::array<Extra, 12> kExtras = {Extra::None, Extra::Glasses, Extra::Headphones, Extra::Beanie,
                                           Extra::Bow,  Extra::Flower,  Extra::Cap,        Extra::Scarf,
                                           Extra::Star, Extra::Crown,   Extra::Earmuffs,   Extra::Sunglasses};
constexpr std::array<Rgb, 6> kSkins = {Hex(0xffe2cc), Hex(0xf8cfae), Hex(0xecb891),
                                       Hex(0xd59b70), Hex(0xb47a52), Hex(0x8a5a3c)};
constexpr std::array<Rgb, 10> kHairs = {Hex(0x2e2433), Hex(0x5b3a29), Hex(0x8d5a34), Hex(0xe3b45c), Hex(0xc8553d),
                                        Hex(0xf29ac2), Hex(0x6fb0ff), Hex(0x9c7ad9), Hex(0x3b3f58), Hex(0xf1e6d8)};
constexpr std::array<Rgb, 8> kClothes = {Hex(0xff5fa2), Hex(0xffb62e), Hex(0x3fc97a), Hex(0x38a4ff),
                                         Hex(0xa466ff), Hex(0xff7a59), Hex(0x2fc4c4), Hex(0xf4f7fb)};

// All the choices behind one avatar. LookFor or PlayerLook fills it in, and the drawing functions
// read it without making random choices of their own.
struct Look {
  Kind kind = Kind::Human;
  Rgb backdrop;
  Extra extra = Extra::None;
  Hair hair = Hair::Short;
  Rgb hairColor, skin, clothes, accent, fur;
  Eyes eyes = Eyes::Dots;
  Mouth mouth = Mouth::Smile;
  bool blush = true;
  bool freckles = false;
};

// Opponents: the number is spread by a multiplier coprime with the combination count, so every number
// below 2592 lands on its own (kind, backdrop, accessory) triple: two numbers never share a look.
Look LookFor(int n) {
  Look k;
  const int combos = 18 * 12 * 12;
  // The result is read as a mixed-radix number: backdrop + 12 * extra + 144 * kind slot. For n =
  // 66, 66 * 977 + 131 = 64613, which leaves 2405 modulo 2592. That is 16 * 144 + 8 * 12 + 5, so
  // slot 16 (Koala), extra 8 (Star) and backdrop 5.
  int c = static_cast<int>((static_cast<long long>(n) * 977 + 131) % combos);
  // The kind comes from the high digits, which an affine map scrambles best: opponents with the
  // same offset inside their bands still get unrelated kinds.
  k.backdrop = kBackdrops[static_cast<size_t>(c % 12)];
  k.extra = kExtras[static_cast<size_t>((c / 12) % 12)];
  k.kind = kKindSlots[static_cast<size_t>((c / 144) % 18)];
  // The seed depends on n alone, so a number gives the same avatar each time. A draw added or
  // moved below changes the later traits of all avatars, so new traits belong after the existing
  // draws.
  Rng rng(static_cast<uint64_t>(n) * 0x51ed27u + 17);
  k.hair = static_cast<Hair>(rng.Int(0, 8));
  k.hairColor = kHairs[static_cast<size_t>(rng.Int(0, 10))];
  k.skin = kSkins[static_cast<size_t>(rng.Int(0, 6))];
  k.clothes = kClothes[static_cast<size_t>(rng.Int(0, 8))];
  // The bound of 7 leaves out the last clothes colour, a near-white, so accents keep some colour
  // against white parts.
  k.accent = kClothes[static_cast<size_t>(rng.Int(0, 7))];
  // Comparing red and green is enough because no two entries of kClothes share both. On a match
  // the accent becomes yellow, so trimmings do not vanish into the clothes.
  if (k.accent.r == k.clothes.r && k.accent.g == k.clothes.g) k.accent = Hex(0xffd93b);
  k.eyes = static_cast<Eyes>(rng.Int(0, 4));
  k.mouth = static_cast<Mouth>(rng.Int(0, 4));
  k.blush = rng.Chance(0.8);
  k.freckles = rng.Chance(0.15);
  k.fur = Hex(0xffffff);
  return k;
}

// The player's twelve choices are hand-picked so the first screen shows a balanced, cheerful line-up.
Look PlayerLook(int n) {
  // Colours are kept as raw hex numbers. A zero in hairColor or skin means "keep what LookFor
  // drew", so pure black cannot be picked for those two.
  struct Pick {
    Kind kind;
    Hair hair;
    uint32_t hairColor, skin, clothes, backdrop;
    Extra extra;
    Eyes eyes;
    Mouth mouth;
  };
  static constexpr std::array<Pick, kPlayerChoices> picks = {{
      {Kind::Human, Hair::Long, 0x5b3a29, 0xffe2cc, 0xff5fa2, 0xffd3e2, Extra::Bow, Eyes::Big, Mouth::Smile},
      {Kind::Human, Hair::Spiky, 0x2e2433, 0xf8cfae, 0x38a4ff, 0xc9e6ff, Extra::Headphones, Eyes::Dots, Mouth::Grin},
      {Kind::Cat, Hair::Short, 0, 0, 0xffb62e, 0xfff0c4, Extra::None, Eyes::Big, Mouth::Cat},
      {Kind::Human, Hair::Bun, 0xe3b45c, 0xecb891, 0x3fc97a, 0xc3f0d2, Extra::Flower, Eyes::Happy, Mouth::Open},
      {Kind::Bear, Hair::Short, 0, 0, 0xff7a59, 0xffd8bf, Extra::Scarf, Eyes::Dots, Mouth::Smile},
      {Kind::Human, Hair::Curly, 0x2e2433, 0x8a5a3c, 0xa466ff, 0xe2d3ff, Extra::Glasses, Eyes::Dots, Mouth::Smile},
      {Kind::Bunny, Hair::Short, 0, 0, 0xff5fa2, 0xf6cdef, Extra::None, Eyes::Big, Mouth::Cat},
      {Kind::Human, Hair::Pigtails, 0xc8553d, 0xffe2cc, 0x2fc4c4, 0xbfeeed, Extra::Star, Eyes::Wink, Mouth::Open},
      {Kind::Panda, Hair::Short, 0, 0, 0x3fc97a, 0xdcebbd, Extra::Beanie, Eyes::Dots, Mouth::Smile},
      {Kind::Human, Hair::SidePart, 0x8d5a34, 0xd59b70, 0xffb62e, 0xfff0c4, Extra::Cap, Eyes::Happy, Mouth::Grin},
      {Kind::Fox, Hair::Short, 0, 0, 0x38a4ff, 0xd1d9ff, Extra::Earmuffs, Eyes::Happy, Mouth::Cat},
      {Kind::Penguin, Hair::Short, 0, 0, 0xff5fa2, 0xc9e6ff, Extra::Crown, Eyes::Big, Mouth::Smile},
  }};
  // Needs n from 1 to 12. BuildHeadSprite ensures this by calling here only for numbers that
  // passed HeadNumber and are within kPlayerChoices.
  const Pick& p = picks[static_cast<size_t>(n - 1)];
  // Starting from LookFor fills what the table leaves out: the accent, and the hair colour that
  // FurFor uses to choose an animal's coat. The animals in the table therefore still depend on the
  // random draws for their number.
  Look k = LookFor(n);
  k.kind = p.kind;
  k.hair = p.hair;
  if (p.hairColor) k.hairColor = Hex(p.hairColor);
  if (p.skin) k.skin = Hex(p.skin);
  k.clothes = Hex(p.clothes);
  k.backdrop = Hex(p.backdrop);
  k.extra = p.extra;
  k.eyes = p.eyes;
  k.mouth = p.mouth;
  k.blush = true;
  // Only the eighth pick, the winking one with pigtails, has freckles.
  k.freckles = n == 8;
  return k;
}

constexpr double kCx = 100;  // face centre (x); faces are drawn relative to it

// Shoulders bounded below by the round backdrop (no clipping in the rasteriser, so the outline follows
// the circle itself).
void Shoulders(Svg& s, Rgb color, double top = 150) {
  // The lower corners lie on a circle of radius 96 around (100, 100). At y = 168 the half-width is
  // sqrt(96 * 96 - 68 * 68), about 67.8, so the shoulders run from x = 32.2 to x = 167.8. The
  // radius also meets the inner edge of the ring that Draw paints last.
  const double r = 96, y = 168;
  double dx = std::sqrt(r * r - (y - 100) * (y - 100));
  PathData p;
  p.M(100 - dx, y)
      .C(100 - dx + 6, top + 6, 70, top - 2, 100, top - 2)
      .C(130, top - 2, 100 + dx - 6, top + 6, 100 + dx, y);
  // Runs from the right corner back to the left through the bottom of the circle. The arc spans
  // about 90 degrees, hence the false large-arc flag. The opposite sweep would bend it upwards
  // through the body.
  p.A(r, r, 0, false, true, 100 - dx, y).Z();
  std::string g = s.Linear(0, top, 0, 200, {{0, Lighten(color, 0.15)}, {1, Darken(color, 0.15)}});
  s.Path(p, Fill(g));
  // Collar.
  s.Path(PathData().M(84, top).Q(100, top + 16, 116, top).Q(100, top + 8, 84, top).Z(), Fill(Darken(color, 0.25), 0.5));
}

// Draws both eyes at height y, each gap away from the face centre. A wink closes only the eye on
// the right of the picture, and the other falls through to the plain dot. Highlights shift the
// same way in both eyes instead of being mirrored, so the light seems to come from one side.
void Eyes_(Svg& s, Eyes e, double y, double gap, Rgb ink) {
  for (int side = -1; side <= 1; side += 2) {
    double x = kCx + side * gap;
    bool wink = e == Eyes::Wink && side == 1;
    if (e == Eyes::Happy || wink) {
      // The control point lies above the ends, so the curve arches upwards like a closed, smiling
      // eye.
      s.Path(PathData().M(x - 9, y + 2).Q(x, y - 9, x + 9, y + 2), NoFill() + Stroke(ink, 4.5) + RoundJoin());
    } else if (e == Eyes::Big) {
      s.Ellipse(x, y, 9, 11, Fill(ink));
      s.Circle(x + 3, y - 4, 3.6, Fill(kWhite));
      s.Circle(x - 3, y + 4, 1.6, Fill(kWhite, 0.8));
    } else {
      s.Ellipse(x, y, 6.5, 7.5, Fill(ink));
      s.Circle(x + 2.2, y - 2.6, 2.4, Fill(kWhite));
    }
  }
}

// Here y is the level of the mouth corners, and the shape hangs below it. Person uses this
// function, while Animal draws its own mouths to fit a muzzle or beak.
void Mouth_(Svg& s, Mouth m, double y, Rgb ink) {
  switch (m) {
    case Mouth::Smile:
      s.Path(PathData().M(kCx - 12, y).Q(kCx, y + 11, kCx + 12, y), NoFill() + Stroke(ink, 4) + RoundJoin());
      break;
    case Mouth::Open:
      s.Path(PathData()
                 .M(kCx - 13, y - 2)
                 .Q(kCx, y - 1, kCx + 13, y - 2)
                 .Q(kCx + 12, y + 15, kCx, y + 15)
                 .Q(kCx - 12, y + 15, kCx - 13, y - 2)
                 .Z(),
             Fill(Hex(0x8a2a3a)));
      // The tongue must follow the dark opening or it would be covered. The teeth of the grin
      // depend on the same order.
      s.Ellipse(kCx, y + 10, 7, 4, Fill(Hex(0xff7f8e)));
      break;
    case Mouth::Cat:
      s.Path(PathData().M(kCx - 11, y).Q(kCx - 5.5, y + 7, kCx, y).Q(kCx + 5.5, y + 7, kCx + 11, y),
             NoFill() + Stroke(ink, 3.6) + RoundJoin());
      break;
    case Mouth::Grin:
      s.Path(PathData().M(kCx - 15, y - 2).Q(kCx, y + 18, kCx + 15, y - 2).Z(),
             Fill(Hex(0x8a2a3a)) + Stroke(ink, 2.5) + RoundJoin());
      s.Path(PathData().M(kCx - 12, y).L(kCx + 12, y).L(kCx + 10, y + 4).L(kCx - 10, y + 4).Z(), Fill(kWhite));
      break;
  }
}

// The patches are less than half opaque, so skin or fur shows through and one pink suits all face
// colours.
void Blush(Svg& s, double y, double gap) {
  s.Ellipse(kCx - gap, y, 10, 6, Fill(Hex(0xff7b9c), 0.45));
  s.Ellipse(kCx + gap, y, 10, 6, Fill(Hex(0xff7b9c), 0.45));
}

// ---- people ----

void HairBack(Svg& s, const Look& k) {
  Rgb c = k.hairColor;
  std::string g = s.Linear(0, 40, 0, 190, {{0, Lighten(c, 0.12)}, {1, Darken(c, 0.2)}});
  // Person calls this before anything else, so the shoulders and face cover the middle of these
  // shapes and only the outer parts show. Short, Spiky and SidePart have nothing behind the head
  // and take the default.
  switch (k.hair) {
    case Hair::Long:
      s.Path(PathData().M(46, 100).C(40, 40, 160, 40, 154, 100).L(160, 168).Q(100, 182, 40, 168).Z(), Fill(g));
      break;
    case Hair::Bob:
      s.Path(PathData().M(46, 100).C(40, 40, 160, 40, 154, 100).L(156, 140).Q(100, 150, 44, 140).Z(), Fill(g));
      break;
    case Hair::Pigtails:
      s.Circle(40, 118, 20, Fill(g));
      s.Circle(160, 118, 20, Fill(g));
      s.Circle(48, 100, 6, Fill(k.accent));
      s.Circle(152, 100, 6, Fill(k.accent));
      break;
    case Hair::Bun:
      s.Circle(100, 44, 22, Fill(g));
      s.Ellipse(100, 60, 16, 5, Fill(k.accent));
      break;
    case Hair::Curly:
      for (int i = 0; i < 9; ++i) {
        // With y pointing down, 270 degrees is the top. Nine curls from 200 to 340 degrees in
        // steps of 17.5 form an overlapping arch over the head.
        double a = (200 + i * 17.5) * std::numbers::pi / 180;
        s.Circle(100 + 56 * std::cos(a), 98 + 52 * std::sin(a), 19, Fill(g));
      }
      break;
    default:
      break;
  }
}

// Draws the hair that lies over the forehead, so it has to come after the face ellipse and before
// the brows. Bun and Pigtails share the default fringe, since what sets them apart is drawn in
// HairBack.
void HairFront(Svg& s, const Look& k) {
  Rgb c = k.hairColor;
  std::string g = s.Linear(0, 44, 0, 110, {{0, Lighten(c, 0.18)}, {1, c}});
  PathData p;
  switch (k.hair) {
    case Hair::Spiky:
      p.M(50, 100).L(46, 70).L(58, 74).L(56, 48).L(74, 60).L(80, 36).L(94, 54).L(104, 30).L(114, 54);
      p.L(128, 38).L(132, 60).L(148, 50).L(144, 74).L(156, 70).L(150, 100).Q(140, 76, 100, 74).Q(62, 76, 50, 100).Z();
      break;
    case Hair::Curly:
      p.M(50, 96).C(44, 50, 156, 50, 150, 96).Q(136, 72, 118, 80).Q(100, 66, 82, 80).Q(64, 72, 50, 96).Z();
      break;
    case Hair::SidePart:
      p.M(50, 102).C(42, 48, 150, 38, 152, 100).Q(146, 76, 126, 70).Q(92, 90, 62, 80).Q(54, 88, 50, 102).Z();
      break;
    case Hair::Bob:
    case Hair::Long:
      p.M(50, 100).C(44, 46, 156, 46, 150, 100).Q(142, 80, 134, 76).L(66, 76).Q(58, 80, 50, 100).Z();
      break;
    default:  // short, bun, pigtails: soft fringe with three locks
      p.M(50, 100)
          .C(44, 46, 156, 46, 150, 100)
          .Q(140, 80, 124, 80)
          .Q(114, 70, 100, 82)
          .Q(86, 70, 76, 80)
          .Q(60, 80, 50, 100)
          .Z();
      break;
  }
  s.Path(p, Fill(g));
  // Shine band.
  s.Path(PathData().M(70, 62).Q(100, 50, 128, 60), NoFill() + Stroke(kWhite, 5, 0.35) + RoundJoin());
}

// Later shapes cover earlier ones, so the order matters: back hair, shoulders, neck and ears,
// face, fringe, then features. Neck and ears use a darker skin tone so the face stands out from
// them.
void Person(Svg& s, const Look& k) {
  HairBack(s, k);
  Shoulders(s, k.clothes);
  Rgb skinShade = Darken(k.skin, 0.12);
  s.Rect(88, 134, 24, 22, 8, Fill(skinShade));
  s.Circle(52, 108, 10, Fill(skinShade));
  s.Circle(148, 108, 10, Fill(skinShade));
  std::string face = s.Radial(92, 92, 64, {{0, Lighten(k.skin, 0.1)}, {1, k.skin}});
  s.Ellipse(kCx, 104, 48, 50, Fill(face));
  HairFront(s, k);
  Rgb ink = Hex(0x3a2530);
  // Brows take the hair colour, darkened so blond and white hair still show them.
  Rgb brow = Darken(k.hairColor, 0.35);
  s.Path(PathData().M(72, 88).Q(80, 84, 88, 88), NoFill() + Stroke(brow, 3.5) + RoundJoin());
  s.Path(PathData().M(112, 88).Q(120, 84, 128, 88), NoFill() + Stroke(brow, 3.5) + RoundJoin());
  // Accessory repeats this eye position for glasses (spacing 20, height 103), so moving the eyes
  // means moving the lenses too.
  Eyes_(s, k.eyes, 104, 20, ink);
  if (k.blush) Blush(s, 120, 30);
  if (k.freckles)
    for (int side = -1; side <= 1; side += 2)
      for (int i = 0; i < 3; ++i)
        s.Circle(kCx + side * (26 + i * 5), 114 + (i % 2) * 4, 1.6, Fill(Darken(k.skin, 0.3)));
  s.Path(PathData().M(98, 112).Q(100, 116, 103, 114), NoFill() + Stroke(Darken(k.skin, 0.25), 3) + RoundJoin());
  Mouth_(s, k.mouth, 126, ink);
}

// ---- animals ----

struct Fur {
  // What the colours paint varies by animal: nose is the beak of Penguin and Chick and the
  // nostrils of Frog, while ear also colours the Dog's drooping ears.
  Rgb face, ear, inner, muzzle, nose;
};

// Cat, Dog, Bear and Bunny have several coats, chosen by the remainder of a hair colour channel,
// so no extra random draw is needed. With hair 0x2e2433, red is 46 and 46 % 5 = 1 picks the grey
// cat coat, while green is 36 and 36 % 4 = 0 picks the first dog coat. The other animals have
// fixed colours.
Fur FurFor(Kind kind, const Look& k) {
  switch (kind) {
    case Kind::Cat: {
      static constexpr std::array<uint32_t, 5> coats = {0xffb35c, 0xb8bfcc, 0xf4efe8, 0x4a4452, 0xe8c59a};
      Rgb c = Hex(coats[static_cast<size_t>(k.hairColor.r % 5)]);
      return {c, Darken(c, 0.08), Hex(0xffb3c6), Lighten(c, 0.55), Hex(0xff8fa8)};
    }
    case Kind::Dog: {
      static constexpr std::array<uint32_t, 4> coats = {0xe9c08f, 0xf5e6d0, 0xc98a55, 0x9a8272};
      Rgb c = Hex(coats[static_cast<size_t>(k.hairColor.g % 4)]);
      return {c, Darken(c, 0.35), Darken(c, 0.35), Lighten(c, 0.6), Hex(0x3a2a2a)};
    }
    case Kind::Bear: {
      Rgb c = (k.hairColor.b % 2) ? Hex(0xb9825a) : Hex(0xd9a877);
      return {c, c, Lighten(c, 0.4), Lighten(c, 0.55), Hex(0x4a3028)};
    }
    case Kind::Bunny: {
      Rgb c = (k.hairColor.r % 2) ? Hex(0xf7f3f6) : Hex(0xe6d5cc);
      return {c, c, Hex(0xffb3c6), kWhite, Hex(0xff8fa8)};
    }
    case Kind::Panda:
      return {Hex(0xfbfbfd), Hex(0x2f2f3a), Hex(0x2f2f3a), kWhite, Hex(0x2f2f3a)};
    case Kind::Fox:
      return {Hex(0xff8a3d), Hex(0xff8a3d), Hex(0x4a2f2a), kWhite, Hex(0x33262a)};
    case Kind::Frog:
      return {Hex(0x7ed957), Hex(0x7ed957), Hex(0x7ed957), Hex(0xc9f5a6), Hex(0x3e7a2a)};
    case Kind::Penguin:
      return {Hex(0x34405c), Hex(0x34405c), Hex(0x34405c), kWhite, Hex(0xffa52e)};
    case Kind::Mouse:
      return {Hex(0xc4c9d6), Hex(0xc4c9d6), Hex(0xffb8c8), Hex(0xeef0f5), Hex(0xff8fa8)};
    case Kind::Tiger:
      return {Hex(0xffa63d), Hex(0xffa63d), Hex(0x3a2a26), kWhite, Hex(0xff7f8e)};
    case Kind::Koala:
      return {Hex(0xaab2c2), Hex(0xaab2c2), Hex(0xf2e6ee), Hex(0xd8dde6), Hex(0x3e3a48)};
    case Kind::Chick:
      return {Hex(0xffd84a), Hex(0xffd84a), Hex(0xffd84a), Hex(0xfff1a6), Hex(0xff9a2e)};
    default:
      return {k.skin, k.skin, k.skin, k.skin, kBlack};
  }
}

// Called before the face is drawn, so the head hides the ear bases and no joint shows.
void Ears(Svg& s, Kind kind, const Fur& f) {
  // Runs a drawing step for the left side (-1) and the right side (1). The steps multiply their x
  // offsets by that sign, so one set of numbers gives both ears.
  auto pair = [&](auto draw) {
    draw(-1);
    draw(1);
  };
  switch (kind) {
    case Kind::Cat:
    case Kind::Fox:
    case Kind::Tiger:
      pair([&](int sd) {
        double x = kCx + sd * 36;
        // For the right ear x is 136, giving a base from 114 to 160 and a tip at (144, 30). The
        // left ear mirrors this around 100. The wide stroke in the fill colour rounds the corners.
        s.Path(PathData().M(x - sd * 22, 76).L(x + sd * 8, 30).L(x + sd * 24, 84).Z(),
               Fill(f.ear) + Stroke(f.ear, 8) + RoundJoin());
        s.Path(PathData().M(x - sd * 10, 74).L(x + sd * 7, 44).L(x + sd * 15, 78).Z(),
               Fill(f.inner) + Stroke(f.inner, 4) + RoundJoin());
      });
      break;
    case Kind::Bear:
    case Kind::Panda:
      pair([&](int sd) {
        s.Circle(kCx + sd * 40, 62, 20, Fill(f.ear));
        s.Circle(kCx + sd * 40, 62, 10, Fill(f.inner));
      });
      break;
    case Kind::Mouse:
      pair([&](int sd) {
        s.Circle(kCx + sd * 44, 62, 28, Fill(Darken(f.ear, 0.05)));
        s.Circle(kCx + sd * 44, 63, 17, Fill(f.inner));
      });
      break;
    case Kind::Koala:
      pair([&](int sd) {
        s.Circle(kCx + sd * 48, 72, 28, Fill(f.ear));
        s.Circle(kCx + sd * 48, 74, 16, Fill(f.inner));
      });
      break;
    case Kind::Bunny:
      pair([&](int sd) {
        double x = kCx + sd * 22;
        // Each ear turns about a point near its base at y = 70. A positive angle is clockwise, so
        // the right ear leans right and the left ear leans left.
        std::string rot = " transform=\"rotate(" + Num(sd * 10) + ' ' + Num(x) + " 70)\"";
        s.Ellipse(x, 44, 14, 32, Fill(f.ear) + rot);
        s.Ellipse(x, 46, 6.5, 23, Fill(f.inner) + rot);
      });
      break;
    case Kind::Dog:
      break;  // drooping ears go over the face, see Animal()
    case Kind::Frog:
      // These are raised eye sockets in the face colour instead of ears. The face ellipse later
      // covers part of their whites, so Animal paints those again.
      pair([&](int sd) {
        s.Circle(kCx + sd * 28, 64, 22, Fill(f.face));
        s.Circle(kCx + sd * 28, 64, 14, Fill(kWhite));
      });
      break;
    case Kind::Chick:
      s.Path(PathData().M(96, 56).Q(88, 34, 98, 30).Q(100, 44, 104, 54).Q(110, 36, 118, 40).Q(110, 48, 106, 58).Z(),
             Fill(Darken(f.face, 0.08)));
      break;
    default:
      break;
  }
}

// Builds the head from back to front: shoulders, ears, face, markings, muzzle, eyes, then nose and
// mouth. Markings such as masks and eye patches must stay ahead of Eyes_, or they would cover the
// eyes.
void Animal(Svg& s, const Look& k) {
  Fur f = FurFor(k.kind, k);
  Shoulders(s, k.clothes, 156);
  Ears(s, k.kind, f);
  std::string face = s.Radial(90, 90, 70, {{0, Lighten(f.face, 0.14)}, {1, f.face}});
  Rgb ink = Hex(0x2a2230);
  const bool wide = k.kind == Kind::Frog || k.kind == Kind::Koala;
  s.Ellipse(kCx, 108, wide ? 58 : 52, 48, Fill(face));
  // The face ellipse starts at y = 60 and cuts into the whites drawn by Ears, which span 50 to 78.
  // Repainting them at the same centres restores the full circles.
  if (k.kind == Kind::Frog) {
    s.Circle(kCx - 28, 64, 14, Fill(kWhite));
    s.Circle(kCx + 28, 64, 14, Fill(kWhite));
  }
  // A frog's eyes move up into its sockets, so height 64 and spacing 28 must match the circles
  // above and those in Ears.
  double eyeY = k.kind == Kind::Frog ? 64 : 102;
  double gap = k.kind == Kind::Frog ? 28 : 22;
  if (k.kind == Kind::Penguin) {
    // The white mask of a penguin, heart-shaped around the eyes.
    s.Path(HeartPath(kCx, 114, 92), Fill(kWhite));
  }
  if (k.kind == Kind::Fox) {
    s.Path(
        PathData().M(50, 108).Q(70, 104, 100, 136).Q(130, 104, 150, 108).Q(146, 148, 100, 154).Q(54, 148, 50, 108).Z(),
        Fill(kWhite));
  }
  if (k.kind == Kind::Tiger) {
    Rgb st = Hex(0x5a3220);
    for (int sd = -1; sd <= 1; sd += 2) {
      s.Path(PathData().M(kCx + sd * 52, 96).L(kCx + sd * 34, 100).L(kCx + sd * 50, 104).Z(), Fill(st));
      s.Path(PathData().M(kCx + sd * 50, 114).L(kCx + sd * 36, 116).L(kCx + sd * 48, 122).Z(), Fill(st));
    }
    s.Path(PathData().M(92, 62).L(100, 78).L(108, 62).Z(), Fill(st));
  }
  if (k.kind == Kind::Panda) {
    // Each patch turns about its own centre with the sign reversed, so the lower ends spread
    // outwards and give the drooping look of a panda.
    for (int sd = -1; sd <= 1; sd += 2)
      s.Ellipse(kCx + sd * 22, 104, 14, 17,
                Fill(Hex(0x2f2f3a)) + " transform=\"rotate(" + Num(sd * -25) + ' ' + Num(kCx + sd * 22) + " 104)\"");
  }
  if (k.kind == Kind::Dog) {
    // Drawn after the face so the ears hang over its sides. The reversed sign swings the lower
    // tips outwards.
    for (int sd = -1; sd <= 1; sd += 2)
      s.Ellipse(kCx + sd * 50, 100, 16, 34,
                Fill(f.ear) + " transform=\"rotate(" + Num(sd * -14) + ' ' + Num(kCx + sd * 50) + " 100)\"");
  }
  // Muzzle.
  if (k.kind != Kind::Penguin && k.kind != Kind::Frog && k.kind != Kind::Chick)
    s.Ellipse(kCx, 128, 24, 17, Fill(f.muzzle));
  Rgb eyeInk = k.kind == Kind::Panda ? ink : ink;
  Eyes_(s, k.eyes, eyeY, gap, eyeInk);
  if (k.kind == Kind::Panda) {
    // The eye ink is nearly as dark as the patches behind it, so a highlight is added for whatever
    // eye style was chosen. Its offsets and radius are those of the plain dot eye in Eyes_, where
    // it lands on the highlight already there.
    for (int sd = -1; sd <= 1; sd += 2) s.Circle(kCx + sd * 22 + 2.2, eyeY - 2.6, 2.4, Fill(kWhite));
  }
  if (k.blush) Blush(s, 124, 36);
  // Only the default branch reads k.mouth. Beaks and the frog's wide mouth look the same whichever
  // mouth was drawn for them.
  switch (k.kind) {
    case Kind::Penguin:
    case Kind::Chick:
      s.Path(PathData().M(88, 120).Q(100, 110, 112, 120).Q(100, 134, 88, 120).Z(),
             Fill(f.nose) + Stroke(Darken(f.nose, 0.2), 2) + RoundJoin());
      break;
    case Kind::Frog:
      s.Path(PathData().M(64, 120).Q(100, 146, 136, 120), NoFill() + Stroke(Hex(0x2e6a2a), 4.5) + RoundJoin());
      s.Circle(90, 106, 2.5, Fill(f.nose));
      s.Circle(110, 106, 2.5, Fill(f.nose));
      break;
    default: {
      s.Path(PathData().M(92, 118).Q(100, 114, 108, 118).Q(104, 126, 100, 126).Q(96, 126, 92, 118).Z(), Fill(f.nose));
      s.Ellipse(98, 118, 2.5, 1.5, Fill(kWhite, 0.7));
      if (k.kind == Kind::Bunny) {
        s.Rect(95, 134, 10, 9, 2, Fill(kWhite) + Stroke(Hex(0xd8c8d0), 1.5));
        s.Line(100, 134, 100, 143, Stroke(Hex(0xd8c8d0), 1.2));
      }
      // A toothy grin does not fit the small muzzle, so it becomes the cat mouth. Below, Open has
      // its own shape, and the remaining values share the double curve.
      Mouth m = k.mouth == Mouth::Grin ? Mouth::Cat : k.mouth;
      if (m == Mouth::Open) {
        s.Path(PathData().M(92, 130).Q(100, 146, 108, 130).Z(), Fill(Hex(0x8a2a3a)));
        s.Ellipse(100, 138, 4, 3, Fill(Hex(0xff7f8e)));
      } else {
        s.Path(PathData().M(89, 128).Q(94.5, 135, 100, 128).Q(105.5, 135, 111, 128),
               NoFill() + Stroke(ink, 3) + RoundJoin());
      }
      if (k.kind == Kind::Cat || k.kind == Kind::Mouse || k.kind == Kind::Tiger) {
        // Two whiskers per side: the upper one rises from 124 to 118 and the lower one drops from
        // 130 to 132, so they fan out from the muzzle.
        for (int sd = -1; sd <= 1; sd += 2) {
          s.Line(kCx + sd * 30, 124, kCx + sd * 54, 118, Stroke(Darken(f.face, 0.4), 2, 0.6) + RoundJoin());
          s.Line(kCx + sd * 30, 130, kCx + sd * 54, 132, Stroke(Darken(f.face, 0.4), 2, 0.6) + RoundJoin());
        }
      }
      break;
    }
  }
}

// ---- accessories ----

void Accessory(Svg& s, const Look& k) {
  const bool human = k.kind == Kind::Human;
  // Most accessories are coloured from the accent, which LookFor keeps apart from the clothes it
  // draws. Glasses, Star and Crown use fixed colours.
  Rgb a = k.accent;
  switch (k.extra) {
    case Extra::None:
      break;
    case Extra::Glasses:
    case Extra::Sunglasses: {
      // Height 103 lies between the eye lines of people (104) and of most animals (102), and a
      // frog's lenses move up to 64. The spacing follows the value passed to Eyes_ for people (20)
      // and for animals with eyes on the face (22).
      double gap = human ? 20 : 22, y = k.kind == Kind::Frog ? 64 : 103;
      bool sun = k.extra == Extra::Sunglasses;
      for (int sd = -1; sd <= 1; sd += 2) {
        if (sun)
          s.Rect(kCx + sd * gap - 14, y - 10, 28, 20, 8, Fill(Hex(0x2a2a3a)) + Stroke(Hex(0x1a1a22), 3));
        else
          s.Circle(kCx + sd * gap, y, 14, Fill(kWhite, 0.18) + Stroke(Hex(0x3a3550), 3.5));
      }
      if (sun)
        for (int sd = -1; sd <= 1; sd += 2)
          s.Path(PathData().M(kCx + sd * gap - 8, y - 4).L(kCx + sd * gap - 2, y - 7),
                 NoFill() + Stroke(kWhite, 3, 0.7) + RoundJoin());
      // The bridge joins the inner edges of the lenses: with spacing 20 and half-width 14 it runs
      // from x = 94 to x = 106.
      s.Path(PathData().M(kCx - gap + 14, y - 2).Q(kCx, y - 8, kCx + gap - 14, y - 2),
             NoFill() + Stroke(Hex(0x3a3550), 3.5) + RoundJoin());
      break;
    }
    case Extra::Headphones: {
      std::string g = s.Linear(0, 40, 0, 130, {{0, Lighten(a, 0.2)}, {1, Darken(a, 0.15)}});
      // The band comes first so the ear cups cover its two ends.
      s.Path(PathData().M(44, 108).C(40, 30, 160, 30, 156, 108), NoFill() + Stroke(Hex(0x3a3f55), 9) + RoundJoin());
      s.Rect(34, 92, 22, 36, 10, Fill(g));
      s.Rect(144, 92, 22, 36, 10, Fill(g));
      break;
    }
    case Extra::Earmuffs: {
      s.Path(PathData().M(48, 100).C(44, 34, 156, 34, 152, 100), NoFill() + Stroke(Hex(0xe8eef8), 7) + RoundJoin());
      std::string g = s.Radial(42, 100, 24, {{0, Lighten(a, 0.45)}, {1, a}});
      // Each muff needs its own gradient because the gradient centre is absolute. Both centres sit
      // 2 left of and 6 above their circle, so the light falls alike on both sides.
      std::string g2 = s.Radial(154, 100, 24, {{0, Lighten(a, 0.45)}, {1, a}});
      s.Circle(44, 106, 20, Fill(g));
      s.Circle(156, 106, 20, Fill(g2));
      break;
    }
    case Extra::Beanie: {
      std::string g = s.Linear(0, 28, 0, 84, {{0, Lighten(a, 0.2)}, {1, a}});
      s.Path(PathData().M(48, 78).C(46, 24, 154, 24, 152, 78).Z(), Fill(g));
      s.Rect(44, 68, 112, 20, 10, Fill(Darken(a, 0.15)));
      // Seven ribs at x = 54 to 144 in steps of 15 stay inside the brim, which spans 44 to 156.
      for (int i = 0; i < 7; ++i)
        s.Line(54 + i * 15, 71, 54 + i * 15, 85, Stroke(Darken(a, 0.3), 3, 0.4) + RoundJoin());
      s.Circle(100, 26, 12, Fill(kWhite));
      break;
    }
    case Extra::Cap: {
      std::string g = s.Linear(0, 36, 0, 84, {{0, Lighten(a, 0.25)}, {1, a}});
      s.Path(PathData().M(50, 80).C(48, 28, 152, 28, 150, 80).Z(), Fill(g));
      s.Path(PathData().M(100, 80).Q(150, 70, 176, 86).Q(150, 92, 100, 88).Z(), Fill(Darken(a, 0.2)));
      s.Circle(100, 38, 5, Fill(Darken(a, 0.25)));
      break;
    }
    case Extra::Bow: {
      double x = human ? 136 : 130, y = human ? 62 : 60;
      s.Path(PathData().M(x, y).L(x - 22, y - 14).Q(x - 28, y, x - 22, y + 14).Z(),
             Fill(a) + Stroke(Darken(a, 0.2), 2) + RoundJoin());
      s.Path(PathData().M(x, y).L(x + 22, y - 14).Q(x + 28, y, x + 22, y + 14).Z(),
             Fill(a) + Stroke(Darken(a, 0.2), 2) + RoundJoin());
      s.Circle(x, y, 6, Fill(Darken(a, 0.15)));
      break;
    }
    case Extra::Flower: {
      double x = 64, y = 66;
      for (int i = 0; i < 5; ++i) {
        // Petals of radius 8 sit 72 degrees apart on a circle of radius 9. Neighbouring centres
        // are about 10.6 apart, so the petals overlap, and the yellow disc covers the middle.
        double ang = i * 72 * std::numbers::pi / 180;
        s.Circle(x + 9 * std::cos(ang), y + 9 * std::sin(ang), 8, Fill(Lighten(a, 0.35)));
      }
      s.Circle(x, y, 6, Fill(Hex(0xffd93b)));
      break;
    }
    case Extra::Scarf: {
      std::string g = s.Linear(0, 146, 0, 176, {{0, Lighten(a, 0.2)}, {1, Darken(a, 0.1)}});
      s.Path(PathData().M(62, 150).Q(100, 168, 138, 150).L(142, 164).Q(100, 184, 58, 164).Z(), Fill(g));
      // The hanging end turns about its own centre: 118 + 9 = 127 and 158 + 16 = 174. Moving the
      // rectangle means updating the pivot too.
      s.Rect(118, 158, 18, 32, 6, Fill(Darken(a, 0.08)) + " transform=\"rotate(-12 127 174)\"");
      for (int i = 0; i < 4; ++i) s.Line(72 + i * 18, 158, 78 + i * 18, 170, Stroke(kWhite, 3, 0.5) + RoundJoin());
      break;
    }
    case Extra::Star: {
      s.Path(StarPath(138, 64, 14, 6, 5), Fill(Hex(0xffd93b)) + Stroke(Hex(0xe0a100), 2) + RoundJoin());
      break;
    }
    case Extra::Crown: {
      std::string g = s.Linear(0, 24, 0, 62, {{0, Hex(0xfff1a0)}, {1, Hex(0xffb81f)}});
      s.Path(PathData().M(72, 62).L(68, 30).L(86, 44).L(100, 22).L(114, 44).L(132, 30).L(128, 62).Z(),
             Fill(g) + Stroke(Hex(0xd99000), 2.5) + RoundJoin());
      s.Circle(100, 48, 4.5, Fill(Hex(0xff5f7e)));
      s.Circle(84, 52, 3.5, Fill(Hex(0x3fc3ff)));
      s.Circle(116, 52, 3.5, Fill(Hex(0x4cd97b)));
      break;
    }
  }
}

// Paints the backdrop disc, the figure, the accessory and finally the ring. The ring's stroke of 4
// at radius 98 covers 96 to 100, so it ends exactly at the canvas edge and hides the rim where
// shoulders and backdrop meet.
SpriteSvg Draw(const Look& k) {
  Svg s(kHeadSize, kHeadSize);
  std::string bg = s.Linear(0, 0, 0, 200, {{0, Lighten(k.backdrop, 0.35)}, {1, Darken(k.backdrop, 0.06)}});
  s.Circle(100, 100, 100, Fill(bg));
  // Soft dots in the backdrop give each avatar a little depth without competing with the face.
  s.Circle(40, 46, 16, Fill(kWhite, 0.35));
  s.Circle(164, 60, 8, Fill(kWhite, 0.35));
  s.Circle(156, 150, 12, Fill(kWhite, 0.2));
  if (k.kind == Kind::Human)
    Person(s, k);
  else
    Animal(s, k);
  // Comes after the figure so that glasses, hats and scarves lie on top of face, hair and clothes.
  Accessory(s, k);
  // A thin bright ring keeps the disc crisp on any frame.
  s.Circle(100, 100, 98, NoFill() + Stroke(kWhite, 4, 0.7));
  return std::move(s).Finish();
}

// Accepts just the spelling that HeadSpriteNames produces, so an avatar has a single valid name.
// Anything else gives nullopt.
std::optional<int> HeadNumber(std::string_view name) {
  constexpr std::string_view prefix = "head (";
  // The length test comes first and demands at least one character between the brackets, which
  // also keeps back() from being called on an empty name. For "head (66)", of length 9, the digits
  // are the 9 - 6 - 1 = 2 characters after the prefix.
  if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix || name.back() != ')')
    return std::nullopt;
  std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
  // Rejects zero and padded forms such as "head (05)", which would otherwise be a second name for
  // head 5.
  if (digits.empty() || digits[0] == '0') return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops at the first character that is not a digit and reports overflow through ec,
  // so "12a" fails the end test and an oversized number fails the error test. A minus sign would
  // parse, but the range test below turns negative numbers away.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  bool player = n >= 1 && n <= kPlayerChoices;
  bool opponent = n >= kFirstOpponent && n <= kLastOpponent;
  if (!player && !opponent) return std::nullopt;
  return n;
}

}  // namespace

std::vector<std::string> HeadSpriteNames() {
  std::vector<std::string> names;
  // Reserves for 12 + 659 - 66 + 1 = 606 names, both ranges with their ends included.
  names.reserve(kPlayerChoices + kLastOpponent - kFirstOpponent + 1);
  // This format must stay in step with the prefix and bracket checks in HeadNumber, or listed
  // names could no longer be built.
  for (int n = 1; n <= kPlayerChoices; ++n) names.push_back("head (" + std::to_string(n) + ")");
  for (int n = kFirstOpponent; n <= kLastOpponent; ++n) names.push_back("head (" + std::to_string(n) + ")");
  return names;
}

std::optional<SpriteSvg> BuildHeadSprite(std::string_view name) {
  std::optional<int> n = HeadNumber(name);
  if (!n) return std::nullopt;
  // HeadNumber has already excluded the gap between the ranges, so a number above kPlayerChoices
  // is sure to be an opponent.
  return Draw(*n <= kPlayerChoices ? PlayerLook(*n) : LookFor(*n));
}

}  // namespace art
