// The balancer's two players on the compact board: a greedy one that always takes the largest
// group, and a strong one that plans the whole board with a beam search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/balance/SearchBoard.h"

namespace balance {

struct Tap {
  uint8_t x, y;
};

// Largest group first; between equal sizes the one whose lowest block comes first in slot order.
// Returns false when the board has no group left.
inline bool GreedyMove(const SearchBoard& b, Tap* tap, int* size = nullptr) {
  GroupScan scan;
  Scan(b, &scan);
  if (scan.count == 0) return false;
  int best = 0;
  for (int g = 1; g < scan.count; ++g)
    if (scan.groups[static_cast<size_t>(g)].size > scan.groups[static_cast<size_t>(best)].size) best = g;
  const Group& pick = scan.groups[static_cast<size_t>(best)];
  *tap = {pick.x, pick.y};
  if (size) *size = pick.size;
  return true;
}

// Points the greedy player makes on a board, bonus included.
inline int32_t GreedyScore(SearchBoard b) {
  int32_t score = 0;
  GroupScan scan;
  while (true) {
    Scan(b, &scan);
    if (scan.count == 0) break;
    int best = 0;
    for (int g = 1; g < scan.count; ++g)
      if (scan.groups[static_cast<size_t>(g)].size > scan.groups[static_cast<size_t>(best)].size) best = g;
    score += Points(scan.groups[static_cast<size_t>(best)].size);
    b = Remove(b, scan, best);
  }
  return score + (b.live == 0 ? kClearanceBonus : 0);
}

struct Plan {
  std::vector<Tap> taps;  // in playing order, each on the board as it stands at that moment
  int32_t score = 0;      // bonus included
  bool cleared = false;
};

// Beam search over whole boards. Each layer keeps the `width` best distinct boards after one more
// move, ranked by points so far plus what the board still promises: the points of its groups as
// they stand, and a share of the clearance bonus for colours that could still all go.
class BeamPlayer {
 public:
  explicit BeamPlayer(int width = 1000) : width_(std::max(1, width)) {}
  int width() const { return width_; }

  Plan Solve(const SearchBoard& start) {
    layers_.clear();
    layers_.push_back({Node{start, 0, -1, 0, 0, 0}});
    Best best;
    GroupScan scan, childScan;
    Scan(start, &scan);
    if (scan.count == 0) best = {start.live == 0 ? kClearanceBonus : 0, -1, -1, {0, 0}, start.live == 0};
    for (size_t depth = 0; !layers_.back().empty(); ++depth) {
      candidates_.clear();
      ClearTable();
      const std::vector<Node>& layer = layers_.back();
      for (size_t p = 0; p < layer.size(); ++p) {
        const Node& node = layer[p];
        Scan(node.board, &scan);
        for (int g = 0; g < scan.count; ++g) {
          const Group& grp = scan.groups[static_cast<size_t>(g)];
          Node child{
              Remove(node.board, scan, g), node.score + Points(grp.size), static_cast<int32_t>(p), grp.x, grp.y, 0};
          Scan(child.board, &childScan);
          if (childScan.count == 0) {
            // Nothing left to play: an end position, kept aside rather than in the beam.
            const int32_t final = child.score + (child.board.live == 0 ? kClearanceBonus : 0);
            if (final > best.score)
              best = {final, static_cast<int>(depth), child.parent, {child.x, child.y}, child.board.live == 0};
            continue;
          }
          child.eval = static_cast<float>(child.score) + Promise(child.board, childScan);
          Insert(child);
        }
      }
      if (candidates_.size() > static_cast<size_t>(width_)) {
        std::nth_element(candidates_.begin(), candidates_.begin() + width_, candidates_.end(),
                         [](const Node& a, const Node& b) { return a.eval > b.eval; });
        candidates_.resize(static_cast<size_t>(width_));
      }
      layers_.push_back(candidates_);
    }
    return Backtrack(best);
  }

 private:
  struct Node {
    SearchBoard board;
    int32_t score;
    int32_t parent;  // index in the previous layer
    uint8_t x, y;    // the tap that led here
    float eval;
  };
  struct Best {
    int32_t score = -1;
    int depth = -1;  // layer of the parent
    int32_t parent = -1;
    Tap tap{0, 0};
    bool cleared = false;
  };

  static float Promise(const SearchBoard&, const GroupScan& scan) {
    float groups = 0;
    for (int g = 0; g < scan.count; ++g) groups += static_cast<float>(Points(scan.groups[static_cast<size_t>(g)].size));
    // A colour down to one block can never go, and the board can no longer be cleared.
    bool clearable = true;
    float colours = 0;
    for (int c = 1; c < 10; ++c) {
      const int n = scan.colourCount[static_cast<size_t>(c)];
      if (n == 1) clearable = false;
      if (n >= 2) colours += static_cast<float>(Points(n));
    }
    return 0.5f * groups + 0.25f * colours + (clearable ? 0.5f * kClearanceBonus : 0.0f);
  }

  void ClearTable() {
    // At most ~22 groups per board times the width land in one layer; keep the table under half full.
    size_t want = 1024;
    while (want < static_cast<size_t>(width_) * 48) want <<= 1;
    if (table_.size() != want)
      table_.assign(want, -1);
    else
      std::fill(table_.begin(), table_.end(), -1);
  }

  // Equal boards reached by different move orders count once, with the better score.
  void Insert(const Node& child) {
    const size_t mask = table_.size() - 1;
    for (size_t h = child.board.Hash() & mask;; h = (h + 1) & mask) {
      int32_t& slot = table_[h];
      if (slot < 0) {
        slot = static_cast<int32_t>(candidates_.size());
        candidates_.push_back(child);
        return;
      }
      Node& other = candidates_[static_cast<size_t>(slot)];
      if (other.board.SameAs(child.board)) {
        if (child.score > other.score) other = child;
        return;
      }
    }
  }

  Plan Backtrack(const Best& best) {
    Plan plan;
    plan.score = std::max(0, best.score);
    plan.cleared = best.cleared;
    if (best.depth < 0) return plan;
    plan.taps.push_back(best.tap);
    int32_t at = best.parent;
    for (int d = best.depth; d > 0; --d) {
      const Node& n = layers_[static_cast<size_t>(d)][static_cast<size_t>(at)];
      plan.taps.push_back({n.x, n.y});
      at = n.parent;
    }
    std::reverse(plan.taps.begin(), plan.taps.end());
    return plan;
  }

  int width_;
  std::vector<std::vector<Node>> layers_;
  std::vector<Node> candidates_;
  std::vector<int32_t> table_;
};

// Plays a plan on the compact board; the points it makes (bonus included), or -1 if a tap of the
// plan hits no group.
inline int32_t Replay(SearchBoard b, const Plan& plan) {
  int32_t score = 0;
  GroupScan scan;
  for (Tap t : plan.taps) {
    Scan(b, &scan);
    if (!b.Has(t.x, t.y)) return -1;
    const uint8_t label = scan.label[static_cast<size_t>(t.x * kMaxRows + t.y)];
    if (label == kNoGroup) return -1;
    // A group's label is its index in the scan.
    score += Points(scan.groups[label].size);
    b = Remove(b, scan, label);
  }
  return score + (b.live == 0 ? kClearanceBonus : 0);
}

}  // namespace balance
