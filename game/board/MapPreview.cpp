// What a tap would break, asked before the tap (the look before the tap, the keyboard cursor).
#include <algorithm>

#include "game/board/MapManager.h"

void MapManager::PreviewTap(int slot, std::vector<int16_t>* out) {
  out->clear();
  if (!model_.exists() || slot < 0 || slot >= model_.size() || !SlotCell(slot)) return;
  if (model_.state(slot) == CellState::dead || model_.state(slot) == CellState::empty) return;
  if (isDrill) {
    out->push_back(static_cast<int16_t>(slot));
    return;
  }
  // The tap marks from a clean slate, so the preview skips nothing either.
  if (model_.CollectGroup(slot, model_.color(slot), out) < 2) out->clear();
  std::sort(out->begin(), out->end());
}
