// Board generation on the compact model: colour pool, pair placement with instant settling, hole filling.
// The random draws happen in a fixed order (start column per pair attempt, colour A of each pair, then
// one colour per hole that is not copied), so a seeded generator gives the same board every time.
#include <algorithm>

#include "engine/random.h"
#include "game/board/BoardModel.h"

namespace {

// Uniform draw that removes the drawn entry.
CellColor RandomColor(std::vector<CellColor>& pool) {
  if (pool.empty()) return CellColor::pink;  // cannot happen: one entry per empty field slot
  int at = engine::Random::Range(0, static_cast<int>(pool.size()));
  CellColor c = pool[static_cast<size_t>(at)];
  pool.erase(pool.begin() + at);
  return c;
}

// The same colour if the pool still has it, else the pool's first entry; removes it.
CellColor GetSameColor(std::vector<CellColor>& pool, CellColor color) {
  if (pool.empty()) return color;
  auto it = std::find(pool.begin(), pool.end(), color);
  if (it == pool.end()) it = pool.begin();
  CellColor c = *it;
  pool.erase(it);
  return c;
}

}  // namespace

CellColor BoardModel::ColorById(int id) {
  switch (id) {
    case 0:
      return CellColor::pink;
    case 1:
      return CellColor::yellow;
    case 2:
      return CellColor::green;
    case 3:
      return CellColor::blue;
    case 4:
      return CellColor::purple;
    default:
      return CellColor::black;
  }
}

std::vector<CellColor> BoardModel::InitColor(int cellCount, int colorCount) {
  std::vector<CellColor> pool;
  if (cellCount <= 0) return pool;
  // A level always has at least one colour; guard the division anyway.
  int per = cellCount / std::max(1, colorCount);
  pool.reserve(static_cast<size_t>(cellCount));
  int id = 0;
  for (int j = 0; j < cellCount; ++j) {
    if (j >= (id + 1) * per) ++id;
    pool.push_back(ColorById(id));
  }
  return pool;
}

bool BoardModel::FitsPair(int index, int x) const {
  return x >= 0 && x < width_ - 1 && exists_ && index >= 0 && index + 1 < size() - width_ && !HasObject(index) &&
         !HasObject(index + 1);
}

// Drops the block just placed at `index` through the empty slots below it; returns where it rests.
int BoardModel::SettleDown(int index) {
  int below = index - width_;
  while (below >= 0 && !HasObject(below)) {
    std::swap(slots_[static_cast<size_t>(index)], slots_[static_cast<size_t>(below)]);
    index = below;
    below -= width_;
  }
  return index;
}

void BoardModel::CramIn(std::vector<CellColor>& pool, int index, std::vector<BoardSpawn>* spawns) {
  CellColor a = RandomColor(pool);
  int cellA = Place(index, a);
  CellColor b = GetSameColor(pool, a);
  int cellB = Place(index + 1, b);
  int restA = SettleDown(index);
  int restB = SettleDown(index + 1);
  if (spawns) {
    spawns->push_back(
        {static_cast<int16_t>(cellA), static_cast<int16_t>(index), static_cast<int16_t>(restA), a, false});
    spawns->push_back(
        {static_cast<int16_t>(cellB), static_cast<int16_t>(index + 1), static_cast<int16_t>(restB), b, false});
  }
}

void BoardModel::Generate(int width, int rows, int colorCount, int level, std::vector<BoardSpawn>* spawns,
                          std::vector<CellColor>* poolOut) {
  Create(width, rows);
  if (spawns) spawns->clear();
  const int cellCount = width_ * rows_;
  std::vector<CellColor> pool = InitColor(cellCount, colorCount);

  if (cellCount >= 1) {
    // Pair placement: a random start column, then the first fitting column to the right, then to
    // the left; a row without room moves the search one row up.
    const int w = width_;
    int rowNum = 0;
    int placed = 0;
    while (true) {
      int c = engine::Random::Range(0, w);
      int at = -1;
      if (FitsPair(c + w * rowNum, c)) {
        at = c;
      } else {
        for (int x = c + 1; x <= w && at < 0; ++x)
          if (FitsPair(x + w * rowNum, x)) at = x;
        for (int x = c - 1; x >= 0 && at < 0; --x)
          if (FitsPair(x + w * rowNum, x)) at = x;
      }
      if (at < 0) {
        if (rowNum < rows_ - 1) {
          ++rowNum;
          continue;
        }
        break;
      }
      CramIn(pool, at + w * rowNum, spawns);
      placed += 2;
      if (placed >= cellCount) break;
    }

    // Hole filling, bottom row first: the first (holes − threshold) holes copy a neighbour's colour
    // (right, left, below, above), the last `threshold` draw from the pool. Later levels have a
    // larger threshold and so more random holes.
    int holes = 0;
    for (int j = 0; j < cellCount; ++j) holes += HasObject(j) ? 0 : 1;
    const long long threshold = static_cast<long long>(level) * 5 + 5;
    for (int j = 0; j < cellCount; ++j) {
      if (HasObject(j)) continue;
      CellColor colour;
      if (holes > threshold) {
        XY p = Coord(j);
        const int around[4] = {IndexOf(p.x + 1, p.y), IndexOf(p.x - 1, p.y), IndexOf(p.x, p.y - 1),
                               IndexOf(p.x, p.y + 1)};
        int from = kNoSlot;
        for (int n : around)
          if (n >= 0 && HasObject(n)) {
            from = n;
            break;
          }
        colour = from >= 0 ? color(from) : RandomColor(pool);
        --holes;
      } else {
        colour = RandomColor(pool);
      }
      int cell = Place(j, colour);
      if (spawns)
        spawns->push_back({static_cast<int16_t>(cell), static_cast<int16_t>(j), static_cast<int16_t>(j), colour, true});
    }
  }
  if (poolOut) *poolOut = std::move(pool);
}
