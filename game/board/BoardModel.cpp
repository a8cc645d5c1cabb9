// Compact board model: the grid, its look-ups, the group search and the end test.
#include "game/board/BoardModel.h"

#include <algorithm>

// Width is forced to at least 1 because Coord and the neighbour look-ups divide by it. A 5 × 9
// board gets 50 slots, the extra row included.
void BoardModel::Create(int width, int rows) {
  width_ = std::max(1, width);
  rows_ = std::max(0, rows);
  slots_.assign(static_cast<size_t>(width_) * static_cast<size_t>(rows_ + 1), BoardSlot{});
  visited_.assign(slots_.size(), 0);
  stack_.clear();
  // Each slot is marked at most once and then pushes four neighbours, so with the start slot this
  // bounds all pushes of one fill and the stack never reallocates.
  stack_.reserve(4 * slots_.size() + 1);
  nextCell_ = 0;
  exists_ = true;
}

void BoardModel::Drop() {
  slots_.clear();
  rows_ = 0;
  nextCell_ = 0;
  exists_ = false;
}

int BoardModel::IndexOf(int x, int y) const {
  // x needs its own test: at width 5, (5, 0) would otherwise turn into slot 5, which is (0, 1). A
  // bad y shows up as an index out of range, computed in 64 bits so that a huge y cannot overflow.
  if (!exists_ || x < 0 || x >= width_) return kNoSlot;
  long long index = static_cast<long long>(x) + static_cast<long long>(width_) * y;
  if (index < 0 || index >= size()) return kNoSlot;
  return static_cast<int>(index);
}

// Takes the next handle and overwrites the slot's record; `i` must be a valid index, as it is not
// checked.
int BoardModel::Place(int i, CellColor c) {
  BoardSlot& s = slots_[static_cast<size_t>(i)];
  s.cell = nextCell_++;
  s.color = static_cast<uint8_t>(c);
  s.state = static_cast<uint8_t>(CellState::full);
  return s.cell;
}

int BoardModel::CollectGroup(int start, CellColor c, std::vector<int16_t>* out, const std::vector<int16_t>* skip) {
  if (!exists_ || start < 0 || start >= size()) return 0;
  std::fill(visited_.begin(), visited_.end(), 0);
  // Skipped slots are marked as visited beforehand, so a start slot in `skip` yields 0.
  if (skip)
    for (int16_t s : *skip)
      if (s >= 0 && s < size()) visited_[static_cast<size_t>(s)] = 1;
  const auto target = static_cast<uint8_t>(c);
  const auto rainbow = static_cast<uint8_t>(CellColor::rainbow);
  const auto dead = static_cast<uint8_t>(CellState::dead);
  int count = 0;
  // An explicit stack in place of recursion; pushing the neighbours in reverse keeps the visiting
  // order of the recursive fill (top first, then down, left, right), which is markedId's order.
  stack_.clear();
  stack_.push_back(static_cast<int16_t>(start));
  while (!stack_.empty()) {
    int i = stack_.back();
    stack_.pop_back();
    // Neighbour look-ups push kNoSlot at edges and empty slots; it is dropped here.
    if (i < 0) continue;
    const BoardSlot& s = slots_[static_cast<size_t>(i)];
    if (s.cell < 0 || s.state == dead) continue;
    if (s.color != target && s.color != rainbow) continue;
    // Several neighbours can push the same slot before it is visited, so the test belongs at the
    // pop.
    if (visited_[static_cast<size_t>(i)]) continue;
    visited_[static_cast<size_t>(i)] = 1;
    ++count;
    if (out) out->push_back(static_cast<int16_t>(i));
    stack_.push_back(static_cast<int16_t>(Right(i)));
    stack_.push_back(static_cast<int16_t>(Left(i)));
    stack_.push_back(static_cast<int16_t>(Down(i)));
    stack_.push_back(static_cast<int16_t>(Top(i)));
  }
  return count;
}

bool BoardModel::HasPartner(int i, CellColor c) const {
  if (!exists_ || i < 0 || i >= size() || !IsLive(i)) return false;
  const int around[4] = {Top(i), Down(i), Left(i), Right(i)};
  for (int n : around) {
    if (n < 0 || !IsLive(n)) continue;
    CellColor nc = color(n);
    if (nc == c || nc == CellColor::rainbow) return true;
  }
  return false;
}

// A rainbow block beside a red one is found from the red side, since HasPartner accepts rainbow
// neighbours. A board without live blocks counts as ended.
bool BoardModel::AtEnd() const {
  for (int i = 0; i < size(); ++i)
    if (IsLive(i) && HasPartner(i, color(i))) return false;
  return true;
}

int BoardModel::LiveCount() const {
  int n = 0;
  for (int i = 0; i < size(); ++i) n += IsLive(i) ? 1 : 0;
  return n;
}

// Two blocks give 20 + 80 = 100 points, five give 320 + 200 = 520.
int32_t BoardModel::Score(int n) {
  double d = n - 1.0;
  return static_cast<int32_t>(20.0 * d * d + 40.0 * n);
}
