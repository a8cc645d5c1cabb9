// One ice block on the board: its identity, place, state and colour; a tap on it becomes WipeOut.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "game/board/CellColor.h"
#include "game/board/CellState.h"

class Cell : public engine::Component {
 public:
  int32_t id = 0;  // the slot it was created in (generation's settling updates it); unique per board
  int32_t x = 0;   // column, 0 = leftmost
  int32_t y = 0;   // row, 0 = bottom
  CellState state = CellState::full;
  CellColor color = CellColor::pink;

  // What a click does: dispatches WipeOut with the cell's current id, place, state and colour.
  void Tapped();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Wire();
  bool wired_ = false;
};
