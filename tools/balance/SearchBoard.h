// The balancer's own compact board: five column stacks of colours, written independently of the
// board engine so that playing both side by side checks one against the other.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/board/BoardModel.h"
#include "game/board/CellColor.h"

namespace balance {

inline constexpr int kWidth = 5;
inline constexpr int kMaxRows = 9;  // the level table allows 5 to 9 rows
inline constexpr int kCells = kWidth * kMaxRows;
inline constexpr uint8_t kNoGroup = 0xff;
inline constexpr int32_t kClearanceBonus = 3000;

// Points for removing n blocks together.
inline int32_t Points(int n) {
  return 20 * n * n + 20;
}

// Column x holds height[x] blocks from the bottom up; every column with a block lies left of every
// empty one (the game closes empty columns to the left). cell = colour value + 1, 0 = empty;
// everything above a column's height is 0, so equal boards have equal bytes.
struct SearchBoard {
  alignas(8) std::array<uint8_t, 48> cell{};  // x * kMaxRows + y; 45 used, padded to six words
  std::array<uint8_t, kWidth> height{};
  uint8_t columns = 0;  // columns with a block
  uint8_t live = 0;     // blocks on the board

  uint8_t at(int x, int y) const { return cell[static_cast<size_t>(x * kMaxRows + y)]; }
  bool Has(int x, int y) const { return x >= 0 && x < columns && y >= 0 && y < height[static_cast<size_t>(x)]; }
  CellColor ColorAt(int x, int y) const { return static_cast<CellColor>(at(x, y) - 1); }

  uint64_t Hash() const {
    uint64_t w[6];
    std::memcpy(w, cell.data(), sizeof w);
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (uint64_t v : w) {
      h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
      h *= 0xff51afd7ed558ccdull;
    }
    return h ^ (h >> 33);
  }
  bool SameAs(const SearchBoard& o) const { return cell == o.cell; }

  // Reads the live blocks of the engine's model. Returns "" or what the model holds that this
  // board cannot: a block above a gap, a column right of an empty one, a board too large.
  std::string FromModel(const BoardModel& m) {
    *this = SearchBoard{};
    if (!m.exists()) return "there is no board";
    if (m.width() != kWidth || m.rows() > kMaxRows) return "the board is not 5 columns of at most 9 rows";
    bool emptySeen = false;
    for (int x = 0; x < kWidth; ++x) {
      int h = 0;
      for (int y = 0; y <= m.rows(); ++y) {
        const int i = x + kWidth * y;
        if (!m.IsLive(i)) continue;
        if (y != h) return "a live block in slot " + std::to_string(i) + " floats above a gap";
        if (y >= kMaxRows) return "a live block sits in the extra top row (slot " + std::to_string(i) + ")";
        cell[static_cast<size_t>(x * kMaxRows + y)] = static_cast<uint8_t>(static_cast<int>(m.color(i)) + 1);
        ++h;
      }
      if (h > 0 && emptySeen) return "column " + std::to_string(x) + " stands right of an empty column";
      if (h == 0) emptySeen = true;
      height[static_cast<size_t>(x)] = static_cast<uint8_t>(h);
      if (h > 0) columns = static_cast<uint8_t>(x + 1);
      live = static_cast<uint8_t>(live + h);
    }
    return {};
  }
};

// One group of touching blocks of one colour. (x, y) is its block with the lowest slot index in
// the game's order (bottom row first, left to right): where the balancer taps.
struct Group {
  uint8_t size;
  uint8_t x, y;
  uint8_t label;
};

// The groups of two or more blocks of a board, and which group every block belongs to.
struct GroupScan {
  std::array<uint8_t, 48> label;  // the block's group index in `groups`; kNoGroup without a partner
  std::array<Group, kCells / 2> groups;
  int count = 0;
  // Blocks per colour value + 1 (index 0 unused).
  std::array<uint8_t, 10> colourCount;
};

// No rainbow blocks arise without props, which the balancer does not use: a group is one colour.
inline void Scan(const SearchBoard& b, GroupScan* out) {
  out->label.fill(kNoGroup);
  out->colourCount.fill(0);
  out->count = 0;
  std::array<uint8_t, 48> seen{};
  uint8_t stack[kCells];
  int maxHeight = 0;
  for (int x = 0; x < b.columns; ++x) maxHeight = std::max<int>(maxHeight, b.height[static_cast<size_t>(x)]);
  for (int y = 0; y < maxHeight; ++y) {
    for (int x = 0; x < b.columns; ++x) {
      if (y >= b.height[static_cast<size_t>(x)]) continue;
      const int start = x * kMaxRows + y;
      if (seen[static_cast<size_t>(start)]) continue;
      const uint8_t colour = b.cell[static_cast<size_t>(start)];
      out->colourCount[colour]++;
      int top = 0, n = 0;
      stack[top++] = static_cast<uint8_t>(start);
      seen[static_cast<size_t>(start)] = 1;
      const auto label = static_cast<uint8_t>(out->count);
      while (top > 0) {
        const int c = stack[--top];
        out->label[static_cast<size_t>(c)] = label;
        ++n;
        const int cx = c / kMaxRows, cy = c % kMaxRows;
        auto visit = [&](int nx, int ny) {
          if (!b.Has(nx, ny)) return;
          const int j = nx * kMaxRows + ny;
          if (seen[static_cast<size_t>(j)] || b.cell[static_cast<size_t>(j)] != colour) return;
          seen[static_cast<size_t>(j)] = 1;
          out->colourCount[colour]++;
          stack[top++] = static_cast<uint8_t>(j);
        };
        visit(cx, cy + 1);
        visit(cx, cy - 1);
        visit(cx - 1, cy);
        visit(cx + 1, cy);
      }
      if (n >= 2) {
        out->groups[static_cast<size_t>(out->count++)] = {static_cast<uint8_t>(n), static_cast<uint8_t>(x),
                                                          static_cast<uint8_t>(y), label};
      } else {
        out->label[static_cast<size_t>(start)] = kNoGroup;
      }
    }
  }
}

// The board after tapping group g of `scan`: its blocks go, the blocks above fall, empty columns
// close to the left.
inline SearchBoard Remove(const SearchBoard& b, const GroupScan& scan, int g) {
  const uint8_t label = scan.groups[static_cast<size_t>(g)].label;
  SearchBoard out;
  int nx = 0;
  for (int x = 0; x < b.columns; ++x) {
    int h = 0;
    const int base = x * kMaxRows, outBase = nx * kMaxRows;
    for (int y = 0; y < b.height[static_cast<size_t>(x)]; ++y)
      if (scan.label[static_cast<size_t>(base + y)] != label)
        out.cell[static_cast<size_t>(outBase + h++)] = b.cell[static_cast<size_t>(base + y)];
    if (h == 0) continue;
    out.height[static_cast<size_t>(nx++)] = static_cast<uint8_t>(h);
    out.live = static_cast<uint8_t>(out.live + h);
  }
  out.columns = static_cast<uint8_t>(nx);
  return out;
}

}  // namespace balance
