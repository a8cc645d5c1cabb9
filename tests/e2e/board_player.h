// The end-to-end tests' own players: a compact copy of the board as the driver reports it, a greedy
// player that takes the largest group, and a beam search that plans a whole board.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/board/CellColor.h"

namespace e2e {

inline constexpr int kColumns = 5;
inline constexpr int kMaxHeight = 16;   // rows of the tallest board plus the extra top row, rounded up
inline constexpr uint8_t kRainbow = 6;  // colour code of a rainbow block (codes are 1-based, 0 = none)
inline constexpr int32_t kClearanceBonus = 3000;

inline int32_t Points(int n) {
  return 20 * n * n + 20;
}

// Colour names of the driver to codes; unknown colours get codes of their own so they never match.
inline uint8_t ColourCode(const std::string& name) {
  static const char* kNames[] = {"pink", "yellow", "green", "blue", "purple", "rainbow", "grey", "white", "black"};
  for (uint8_t i = 0; i < 9; ++i)
    if (name == kNames[i]) return static_cast<uint8_t>(i + 1);
  return 15;
}

// Five column stacks, bottom up; columns with blocks lie left of empty ones, as the game keeps them.
struct Board {
  std::array<uint8_t, kColumns * kMaxHeight> cell{};  // x * kMaxHeight + y, 0 = no block
  std::array<uint8_t, kColumns> height{};
  int live = 0;

  uint8_t at(int x, int y) const { return cell[static_cast<size_t>(x * kMaxHeight + y)]; }
  bool Has(int x, int y) const { return x >= 0 && x < kColumns && y >= 0 && y < height[static_cast<size_t>(x)]; }
  bool operator==(const Board& o) const { return cell == o.cell; }

  // Rows top down, one letter per block, in the game's board letters.
  std::string ToString() const {
    std::string out;
    int top = 0;
    for (uint8_t h : height) top = std::max<int>(top, h);
    for (int y = top - 1; y >= 0; --y) {
      for (int x = 0; x < kColumns; ++x) out += Has(x, y) ? CellColorLetter(static_cast<CellColor>(at(x, y) - 1)) : '.';
      out += '\n';
    }
    return out;
  }

  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t c : cell) h = (h ^ c) * 1099511628211ull;
    return h;
  }

  // Reads the live blocks of a `board` answer. Returns "" or why the answer is not a resting board
  // this model can hold (a block above a gap, a column right of an empty one).
  std::string FromDriver(const nlohmann::json& answer) {
    *this = Board{};
    if (!answer.value("board", false)) return "there is no board";
    std::array<std::array<uint8_t, kMaxHeight>, kColumns> grid{};
    int top = -1;
    for (const auto& s : answer["slots"]) {
      if (!s.value("exists", false) || s.value("state", std::string()) == "dead") continue;
      const int x = s["x"], y = s["y"];
      if (x < 0 || x >= kColumns || y < 0 || y >= kMaxHeight) return "a block outside the model";
      grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = ColourCode(s["color"]);
      top = std::max(top, y);
    }
    bool emptyColumnSeen = false;
    for (int x = 0; x < kColumns; ++x) {
      int h = 0;
      while (h < kMaxHeight && grid[static_cast<size_t>(x)][static_cast<size_t>(h)] != 0) ++h;
      for (int y = h; y <= top; ++y)
        if (grid[static_cast<size_t>(x)][static_cast<size_t>(y)] != 0) return "a block above a gap";
      if (h > 0 && emptyColumnSeen) return "a column right of an empty one";
      if (h == 0) emptyColumnSeen = true;
      height[static_cast<size_t>(x)] = static_cast<uint8_t>(h);
      for (int y = 0; y < h; ++y)
        cell[static_cast<size_t>(x * kMaxHeight + y)] = grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
      live += h;
    }
    return "";
  }
};

struct Group {
  int x = 0, y = 0;  // the block of the group that comes first in the game's slot order (row, then column)
  int size = 0;
  uint8_t colour = 0;
};

using Marks = std::array<bool, kColumns * kMaxHeight>;  // x * kMaxHeight + y

// Marks the blocks a tap on (x, y) removes, by the game's rule: the tapped colour spreads through
// blocks of that colour and through rainbow blocks; a tapped rainbow block gathers only rainbow
// blocks. Returns how many there are.
inline int Flood(const Board& b, int x, int y, Marks* marks) {
  marks->fill(false);
  if (!b.Has(x, y)) return 0;
  const uint8_t colour = b.at(x, y);
  std::array<uint8_t, kColumns * kMaxHeight> todo;
  int top = 0, count = 0;
  todo[static_cast<size_t>(top++)] = static_cast<uint8_t>(x * kMaxHeight + y);
  (*marks)[static_cast<size_t>(x * kMaxHeight + y)] = true;
  while (top > 0) {
    const int c = todo[static_cast<size_t>(--top)];
    ++count;
    const int cx = c / kMaxHeight, cy = c % kMaxHeight;
    const int nx[4] = {cx, cx, cx - 1, cx + 1}, ny[4] = {cy + 1, cy - 1, cy, cy};
    for (int k = 0; k < 4; ++k) {
      if (!b.Has(nx[k], ny[k])) continue;
      const int n = nx[k] * kMaxHeight + ny[k];
      const uint8_t nc = b.cell[static_cast<size_t>(n)];
      if ((*marks)[static_cast<size_t>(n)] || (nc != colour && nc != kRainbow)) continue;
      (*marks)[static_cast<size_t>(n)] = true;
      todo[static_cast<size_t>(top++)] = static_cast<uint8_t>(n);
    }
  }
  return count;
}

// Every tap that removes something, one per distinct group, in slot order of its first block.
struct GroupList {
  std::array<Group, kColumns * kMaxHeight> at;
  int count = 0;
  const Group* begin() const { return at.data(); }
  const Group* end() const { return at.data() + count; }
  bool empty() const { return count == 0; }
};

inline GroupList Groups(const Board& b) {
  GroupList list;
  Marks covered{}, marks;
  for (int y = 0; y < kMaxHeight; ++y)
    for (int x = 0; x < kColumns; ++x) {
      if (!b.Has(x, y) || covered[static_cast<size_t>(x * kMaxHeight + y)]) continue;
      const int n = Flood(b, x, y, &marks);
      if (n < 2) continue;
      // Rainbow blocks belong to several groups; only the tapped colour's own blocks are covered.
      for (size_t c = 0; c < marks.size(); ++c)
        if (marks[c] && b.cell[c] == b.at(x, y)) covered[c] = true;
      list.at[static_cast<size_t>(list.count++)] = Group{x, y, n, b.at(x, y)};
    }
  return list;
}

// The board after a tap on the group: columns sink, empty columns close to the left.
inline Board Remove(const Board& b, const Group& g) {
  Marks gone;
  Flood(b, g.x, g.y, &gone);
  Board out;
  int to = 0;
  for (int x = 0; x < kColumns; ++x) {
    int h = 0;
    for (int y = 0; y < b.height[static_cast<size_t>(x)]; ++y) {
      if (gone[static_cast<size_t>(x * kMaxHeight + y)]) continue;
      out.cell[static_cast<size_t>(to * kMaxHeight + h++)] = b.at(x, y);
    }
    if (h == 0) continue;
    out.height[static_cast<size_t>(to++)] = static_cast<uint8_t>(h);
    out.live += h;
  }
  return out;
}

// The largest group; between equal sizes the one that comes first in slot order.
inline bool GreedyMove(const Board& b, Group* move) {
  GroupList groups = Groups(b);
  if (groups.empty()) return false;
  *move =
      *std::max_element(groups.begin(), groups.end(), [](const Group& a, const Group& c) { return a.size < c.size; });
  return true;
}

struct Tap {
  int x = 0, y = 0;
};

struct Plan {
  std::vector<Tap> taps;  // in playing order, each on the board as it stands at that moment
  int32_t score = 0;      // clearance bonus included
};

// Beam search over the whole board: each layer keeps the `width` most promising distinct boards,
// ranked by points so far plus half of what the groups on the board are worth as they stand and a
// hope of the clearance bonus while no colour is down to a single block.
inline Plan BeamPlan(const Board& start, int width) {
  struct Node {
    Board board;
    int32_t score;
    int parent;
    Tap tap;
    double eval;
  };
  auto promise = [](const Board& b, const GroupList& groups) {
    double sum = 0;
    for (const Group& g : groups) sum += 0.5 * Points(g.size);
    std::array<int, 16> count{};
    for (int x = 0; x < kColumns; ++x)
      for (int y = 0; y < b.height[static_cast<size_t>(x)]; ++y) ++count[b.at(x, y)];
    bool clearable = true;
    for (int c = 1; c < 16; ++c) {
      if (c != kRainbow && count[static_cast<size_t>(c)] == 1) clearable = false;
      if (count[static_cast<size_t>(c)] >= 2) sum += 0.25 * Points(count[static_cast<size_t>(c)]);
    }
    return sum + (clearable ? 0.5 * kClearanceBonus : 0.0);
  };

  std::vector<std::vector<Node>> layers{{Node{start, 0, -1, {}, 0}}};
  // The best end position found so far: its score, the layer and index of the board it was played
  // from, and its last tap.
  int32_t bestScore = start.live == 0 ? kClearanceBonus : 0;
  int bestLayer = -1, bestParent = -1;
  Tap bestTap;
  while (!layers.back().empty()) {
    const std::vector<Node>& layer = layers.back();
    std::vector<Node> next;
    std::unordered_map<uint64_t, size_t> seen;
    for (size_t p = 0; p < layer.size(); ++p) {
      for (const Group& g : Groups(layer[p].board)) {
        Node child{Remove(layer[p].board, g), layer[p].score + Points(g.size), static_cast<int>(p), {g.x, g.y}, 0};
        const GroupList after = Groups(child.board);
        if (after.empty()) {
          const int32_t final = child.score + (child.board.live == 0 ? kClearanceBonus : 0);
          if (final > bestScore) {
            bestScore = final;
            bestLayer = static_cast<int>(layers.size()) - 1;
            bestParent = static_cast<int>(p);
            bestTap = child.tap;
          }
          continue;
        }
        child.eval = child.score + promise(child.board, after);
        auto [it, fresh] = seen.try_emplace(child.board.Hash(), next.size());
        if (fresh)
          next.push_back(child);
        else if (!(next[it->second].board == child.board))
          next.push_back(child);  // a hash collision: both boards stay
        else if (child.score > next[it->second].score)
          next[it->second] = child;
      }
    }
    if (next.size() > static_cast<size_t>(width)) {
      std::nth_element(next.begin(), next.begin() + width, next.end(),
                       [](const Node& a, const Node& b) { return a.eval > b.eval; });
      next.resize(static_cast<size_t>(width));
    }
    layers.push_back(std::move(next));
  }
  Plan plan;
  plan.score = bestScore;
  if (bestLayer < 0) return plan;
  plan.taps.push_back(bestTap);
  for (int d = bestLayer, at = bestParent; d > 0; --d) {
    const Node& n = layers[static_cast<size_t>(d)][static_cast<size_t>(at)];
    plan.taps.push_back(n.tap);
    at = n.parent;
  }
  std::reverse(plan.taps.begin(), plan.taps.end());
  return plan;
}

}  // namespace e2e
