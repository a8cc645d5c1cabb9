// Compact board model: one small record per slot in a plain array, and the board rules over it
// (generation, group search, end test, gravity). MapManager keeps its cell objects in step with it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/board/CellColor.h"
#include "game/board/CellState.h"
#include "game/board/XY.h"

// One slot of the grid. `cell` is the handle of the block's engine object in MapManager's table
// (handles count up from 0 in creation order on each board); -1 means the slot holds no object.
struct BoardSlot {
  int16_t cell = -1;
  uint8_t color = 0;  // CellColor
  uint8_t state = 0;  // CellState
};

// A block that must travel to a slot (fall or column move), by object handle.
struct BoardMotion {
  int16_t cell;
  int16_t slot;
};

// A block created by generation: where it was created and where it came to rest.
struct BoardSpawn {
  int16_t cell;
  int16_t createSlot;
  int16_t finalSlot;
  CellColor color;
  bool hole;  // filled into a hole after pair placement (never falls)
};

class BoardModel {
 public:
  static constexpr int kNoSlot = -1;

  // A fresh board of (rows + 1) × width empty slots; the extra top row is y = rows.
  void Create(int width, int rows);
  // No board any more (look-ups answer none).
  void Drop();
  bool exists() const { return exists_; }

  int width() const { return width_; }
  int rows() const { return rows_; }
  int size() const { return static_cast<int>(slots_.size()); }
  int fieldSize() const { return width_ * rows_; }
  int cellCount() const { return nextCell_; }  // handles handed out on this board

  // index = x + width·y; the width is 5 on every level.
  XY Coord(int index) const { return {index % width_, index / width_}; }
  // The direct slot look-up: kNoSlot when x is outside the columns or the index outside the array.
  int IndexOf(int x, int y) const;

  const BoardSlot& slot(int i) const { return slots_[static_cast<size_t>(i)]; }
  bool HasObject(int i) const { return slots_[static_cast<size_t>(i)].cell >= 0; }
  bool IsLive(int i) const {
    const BoardSlot& s = slots_[static_cast<size_t>(i)];
    return s.cell >= 0 && s.state != static_cast<uint8_t>(CellState::dead);
  }
  CellColor color(int i) const { return static_cast<CellColor>(slots_[static_cast<size_t>(i)].color); }
  CellState state(int i) const { return static_cast<CellState>(slots_[static_cast<size_t>(i)].state); }
  int cell(int i) const { return slots_[static_cast<size_t>(i)].cell; }

  void SetState(int i, CellState s) { slots_[static_cast<size_t>(i)].state = static_cast<uint8_t>(s); }
  void SetColor(int i, CellColor c) { slots_[static_cast<size_t>(i)].color = static_cast<uint8_t>(c); }
  // The slot's object has been destroyed: the slot counts as empty from now on.
  void ForgetObject(int i) { slots_[static_cast<size_t>(i)].cell = -1; }
  // Puts a new `full` block into slot i and returns its handle.
  int Place(int i, CellColor c);

  // Neighbours that hold an object (dead ones included), or kNoSlot.
  int Top(int i) const { return i + width_ < size() && HasObject(i + width_) ? i + width_ : kNoSlot; }
  int Down(int i) const { return i - width_ >= 0 && HasObject(i - width_) ? i - width_ : kNoSlot; }
  int Left(int i) const { return i % width_ > 0 && HasObject(i - 1) ? i - 1 : kNoSlot; }
  int Right(int i) const { return i % width_ < width_ - 1 && HasObject(i + 1) ? i + 1 : kNoSlot; }

  // ---- generation (BoardModelGeneration.cpp) ----
  static CellColor ColorById(int id);
  // The colour pool: entry j gets the colour id j div (cellCount div colorCount).
  static std::vector<CellColor> InitColor(int cellCount, int colorCount);
  // Builds a full board for the level: pair placement with instant settling, then hole filling,
  // drawing from engine::Random exactly as the game always has. `spawns` (may be null) receives the
  // blocks in creation order; `pool` (may be null) receives what is left of the colour pool.
  void Generate(int width, int rows, int colorCount, int level, std::vector<BoardSpawn>* spawns,
                std::vector<CellColor>* pool = nullptr);

  // ---- selection (BoardModel.cpp) ----
  // The group a tap on slot i with target colour `c` marks: connected blocks of colour c or rainbow,
  // in the depth-first order top, down, left, right. Appends the slots to `out` (may be null) and
  // returns their number. Slots in `skip` count as already marked: the fill neither takes them nor
  // passes through them. Changes nothing.
  int CollectGroup(int i, CellColor c, std::vector<int16_t>* out, const std::vector<int16_t>* skip = nullptr);
  // Does the live block in slot i have a live neighbour of colour c or rainbow?
  bool HasPartner(int i, CellColor c) const;
  // True when no live block has a partner: the board is over.
  bool AtEnd() const;
  int LiveCount() const;
  // Points for removing n blocks together: 20·(n−1)² + 40·n = 20·n² + 20.
  static int32_t Score(int n);

  // ---- gravity (BoardModelGravity.cpp) ----
  // Every live block sinks through the dead ones below it, then empty columns close to the left.
  // `falls` and `moves` are cleared and receive the blocks to animate with their target slots, in
  // the order they were first recorded.
  void Resort(std::vector<BoardMotion>* falls, std::vector<BoardMotion>* moves);

 private:
  bool FitsPair(int index, int x) const;
  void CramIn(std::vector<CellColor>& pool, int index, std::vector<BoardSpawn>* spawns);
  int SettleDown(int index);
  void SinkColumnCell(int index, std::vector<BoardMotion>* falls);
  void CloseColumns(std::vector<BoardMotion>* moves);

  int width_ = 5;
  int rows_ = 0;
  bool exists_ = false;
  int16_t nextCell_ = 0;
  std::vector<BoardSlot> slots_;
  // Scratch space kept between calls so that the hot paths never allocate.
  std::vector<uint8_t> visited_;
  std::vector<int16_t> stack_;
  std::vector<int16_t> moveIndex_;
};
