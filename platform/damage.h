// Which parts of a frame differ from the last one: the commands without a counterpart, and
// rectangles of pixels merged into a few.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/backend.h"

namespace platform {

// Whole pixels, origin top-left.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  int64_t area() const { return empty() ? 0 : int64_t(w) * h; }
  bool Contains(const PixelRect& o) const {
    return o.empty() || (o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h);
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b);
// The smallest rectangle holding both; an empty one adds nothing.
PixelRect Union(const PixelRect& a, const PixelRect& b);
bool Overlaps(const PixelRect& a, const PixelRect& b);

// A cheap fingerprint of what a command draws: equal commands hash equal.
uint64_t DrawHash(const DrawCmd& cmd);

// Pairs up equal commands of two frames in order (a common subsequence, found greedily with a
// short look-ahead). Every pixel that no unpaired command touches is drawn by the same commands in
// the same order in both frames, so it is the same; the pairing need not be the longest one to be
// right, only to be small. Marks the unpaired ones with 1; `pairOfAfter` gets, for each command of
// `after`, the index of its pair in `before` or -1.
void PairCommands(std::span<const DrawCmd> before, std::span<const uint64_t> beforeHashes,
                  std::span<const DrawCmd> after, std::span<const uint64_t> afterHashes,
                  std::vector<uint8_t>* unpairedBefore, std::vector<int>* pairOfAfter);

// Merges overlapping rectangles, and near ones where joining them adds little area, until at most
// `maxRects` are left. The result covers every pixel the input covered.
void MergeDamage(std::vector<PixelRect>& rects, size_t maxRects);

}  // namespace platform
