// Gravity on the compact model: live blocks sink through dead ones, then empty columns close leftwards.
#include <algorithm>

#include "game/board/BoardModel.h"

// Lets the block in slot `index` sink as far as the dead (or vanished) blocks below it allow.
void BoardModel::SinkColumnCell(int index, std::vector<BoardMotion>* falls) {
  const auto dead = static_cast<uint8_t>(CellState::dead);
  bool moved = false;
  while (true) {
    const BoardSlot& s = slots_[static_cast<size_t>(index)];
    if (s.cell < 0 || s.state == dead) break;
    int below = index - width_;
    if (below < 0) break;
    const BoardSlot& b = slots_[static_cast<size_t>(below)];
    if (b.cell >= 0 && b.state != dead) break;
    std::swap(slots_[static_cast<size_t>(index)], slots_[static_cast<size_t>(below)]);
    index = below;
    moved = true;
  }
  // A block sinks in one chain per re-sort, so one entry with its lowest slot says it all.
  if (moved && falls) falls->push_back({slots_[static_cast<size_t>(index)].cell, static_cast<int16_t>(index)});
}

// Closes every empty column (a present, dead bottom block) by moving all columns right of it one
// column left. The extra top row travels with its column, so a rainbow block waiting above a full
// column stays above that column instead of hanging over whatever slides in beneath it.
void BoardModel::CloseColumns(std::vector<BoardMotion>* moves) {
  const auto dead = static_cast<uint8_t>(CellState::dead);
  if (moves) {
    moveIndex_.assign(static_cast<size_t>(nextCell_), -1);
  }
  for (int i = width_ - 1; i >= 1; --i) {
    const BoardSlot& bottom = slots_[static_cast<size_t>(i - 1)];
    if (bottom.cell < 0 || bottom.state != dead) continue;
    for (int k = i; k < width_; ++k) {
      for (int r = 0; r <= rows_; ++r) {
        int a = k + r * width_;
        int b = a - 1;
        std::swap(slots_[static_cast<size_t>(a)], slots_[static_cast<size_t>(b)]);
        int16_t moved = slots_[static_cast<size_t>(b)].cell;
        if (moved < 0 || !moves) continue;
        int16_t& at = moveIndex_[static_cast<size_t>(moved)];
        if (at < 0) {
          at = static_cast<int16_t>(moves->size());
          moves->push_back({moved, static_cast<int16_t>(b)});
        } else {
          (*moves)[static_cast<size_t>(at)].slot = static_cast<int16_t>(b);
        }
      }
    }
  }
}

void BoardModel::Resort(std::vector<BoardMotion>* falls, std::vector<BoardMotion>* moves) {
  if (falls) falls->clear();
  if (moves) moves->clear();
  if (!exists_) return;
  for (int i = 0; i < width_; ++i)
    for (int j = 0; j <= rows_; ++j) SinkColumnCell(i + j * width_, falls);
  CloseColumns(moves);
}
