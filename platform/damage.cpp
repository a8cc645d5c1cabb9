// Differences between two frames' commands, and merging the rectangles they damage.
#include "platform/damage.h"

#include <algorithm>
#include <cstring>

namespace platform {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlaps(const PixelRect& a, const PixelRect& b) {
  return !Intersect(a, b).empty();
}

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}

uint64_t Bits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

uint64_t Bits(const RectF& r) {
  return Mix(Mix(Bits(r.x), Bits(r.y)), Mix(Bits(r.w), Bits(r.h)));
}

uint64_t Bits(Color8 c) {
  return uint64_t(c.r) << 24 | uint64_t(c.g) << 16 | uint64_t(c.b) << 8 | c.a;
}

}  // namespace

uint64_t DrawHash(const DrawCmd& cmd) {
  uint64_t h = Mix(uint64_t(cmd.kind), cmd.clip ? Bits(*cmd.clip) : 1);
  switch (cmd.kind) {
    case DrawCmd::Kind::Sprite: {
      const SpriteCmd& s = cmd.sprite;
      h = Mix(h, reinterpret_cast<uintptr_t>(s.image));
      h = Mix(h, Bits(s.dst));
      h = Mix(h, Mix(Bits(s.rotationDeg), Mix(Bits(s.tint), Bits(s.fillH))));
      break;
    }
    case DrawCmd::Kind::Fill:
      h = Mix(Mix(h, Bits(cmd.fill.dst)), Bits(cmd.fill.color));
      break;
    case DrawCmd::Kind::Text: {
      const TextCmd& t = cmd.text;
      h = Mix(Mix(h, Bits(t.box)), Mix(Bits(t.alpha), Bits(t.outline)));
      for (const TextRun& run : t.runs) h = Mix(Mix(h, std::hash<std::string>()(run.text)), Bits(run.color));
      break;
    }
  }
  return h;
}

void PairCommands(std::span<const DrawCmd> before, std::span<const uint64_t> beforeHashes,
                  std::span<const DrawCmd> after, std::span<const uint64_t> afterHashes,
                  std::vector<uint8_t>* unpairedBefore, std::vector<int>* pairOfAfter) {
  const size_t n = before.size(), m = after.size();
  unpairedBefore->assign(n, 1);
  pairOfAfter->assign(m, -1);
  auto same = [&](size_t i, size_t j) { return beforeHashes[i] == afterHashes[j] && SameDrawing(before[i], after[j]); };
  // Far enough for a screen's worth of commands appearing or going at once; beyond it the
  // commands count as changed, which costs drawing but is never wrong.
  constexpr size_t kLookAhead = 24;
  size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (same(i, j)) {
      (*unpairedBefore)[i] = 0;
      (*pairOfAfter)[j] = static_cast<int>(i);
      ++i, ++j;
      continue;
    }
    // The nearest resumption: d commands gone, d commands new, or d commands changed in place.
    size_t skipBefore = 1, skipAfter = 1;
    for (size_t d = 1; d <= kLookAhead; ++d) {
      if (i + d < n && same(i + d, j)) {
        skipBefore = d, skipAfter = 0;
        break;
      }
      if (j + d < m && same(i, j + d)) {
        skipBefore = 0, skipAfter = d;
        break;
      }
      if (i + d < n && j + d < m && same(i + d, j + d)) {
        skipBefore = d, skipAfter = d;
        break;
      }
    }
    i += skipBefore;
    j += skipAfter;
  }
}

void MergeDamage(std::vector<PixelRect>& rects, size_t maxRects) {
  std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
  // Joining two rectangles is free up to this many pixels of area neither covered: fewer, larger
  // rectangles cost less per rectangle than the pixels they add. It grows until few enough remain.
  int64_t slack = 16 * 16;
  for (;;) {
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t a = 0; a < rects.size(); ++a) {
        for (size_t b = a + 1; b < rects.size();) {
          // Drawn apart, an overlap is drawn twice; joined, the corners neither covered are drawn.
          const PixelRect u = Union(rects[a], rects[b]);
          if (u.area() - rects[a].area() - rects[b].area() > slack) {
            ++b;
            continue;
          }
          rects[a] = u;
          rects[b] = rects.back();
          rects.pop_back();
          b = a + 1;
          merged = true;
        }
      }
    }
    if (rects.size() <= maxRects) return;
    slack *= 4;
  }
}

}  // namespace platform
