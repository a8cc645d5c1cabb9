// The compact board model: colour pool, generation, group search, end test, gravity and column closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/board/BoardModel.h"

namespace {

// Pictures of boards, top row first: p pink, y yellow, g green, b blue, u purple, r rainbow, k black,
// x a dead block, '.' a slot without an object. The first line is the extra top row.
BoardModel FromPicture(const std::vector<std::string>& rowsTopFirst) {
  // The width comes from the first line, so every other line must be at least as long. The row
  // count leaves out the first line, which stands for the extra row: three lines of five letters
  // make a board of 2 rows and 15 slots.
  BoardModel m;
  int rows = static_cast<int>(rowsTopFirst.size()) - 1;
  int width = static_cast<int>(rowsTopFirst[0].size());
  m.Create(width, rows);
  for (int r = 0; r <= rows; ++r) {
    // Turns the picture upside down, because slot numbers grow from the bottom. With three lines,
    // the first (r = 0) gets y = 2, the extra row, and the last gets y = 0.
    int y = rows - r;
    for (int x = 0; x < width; ++x) {
      char ch = rowsTopFirst[static_cast<size_t>(r)][static_cast<size_t>(x)];
      if (ch == '.') continue;
      static const std::map<char, CellColor> kColors = {
          {'p', CellColor::pink},   {'y', CellColor::yellow},  {'g', CellColor::green}, {'b', CellColor::blue},
          {'u', CellColor::purple}, {'r', CellColor::rainbow}, {'k', CellColor::black}, {'x', CellColor::grey}};
      int i = x + width * y;
      // A letter that is not in the table makes at() throw, so a typing slip in a picture stops
      // the test instead of leaving a hole in the board.
      m.Place(i, kColors.at(ch));
      // A dead block is placed first and then marked, so its slot still holds an object. That is
      // what sets 'x' apart from '.', where nothing is placed at all.
      if (ch == 'x') m.SetState(i, CellState::dead);
    }
  }
  return m;
}

// The reverse of FromPicture, so a board can be compared with a drawn one. The order of the checks
// matters: a missing object is ruled out before state and colour are read, and a dead block prints
// as 'x' whatever colour it carries. A live block of a colour without a letter prints '?', which
// matches no drawn picture.
std::vector<std::string> Picture(const BoardModel& m) {
  std::vector<std::string> out;
  for (int y = m.rows(); y >= 0; --y) {
    std::string line;
    for (int x = 0; x < m.width(); ++x) {
      int i = x + m.width() * y;
      if (!m.HasObject(i)) {
        line += '.';
        continue;
      }
      if (m.state(i) == CellState::dead) {
        line += 'x';
        continue;
      }
      switch (m.color(i)) {
        case CellColor::pink:
          line += 'p';
          break;
        case CellColor::yellow:
          line += 'y';
          break;
        case CellColor::green:
          line += 'g';
          break;
        case CellColor::blue:
          line += 'b';
          break;
        case CellColor::purple:
          line += 'u';
          break;
        case CellColor::rainbow:
          line += 'r';
          break;
        case CellColor::black:
          line += 'k';
          break;
        default:
          line += '?';
      }
    }
    out.push_back(line);
  }
  return out;
}

// A colour that does not occur gets no entry, not a zero. Expected maps must therefore leave such
// colours out, or the comparison fails.
std::map<CellColor, int> Count(const std::vector<CellColor>& v) {
  std::map<CellColor, int> m;
  for (CellColor c : v) ++m[c];
  return m;
}

// ---------------------------------------------------------------- colour pool

TEST(BoardPool, ProportionsByColourCount) {
  struct Case {
    int cells, colours;
    std::map<CellColor, int> expected;
  };
  const Case cases[] = {
      {45, 3, {{CellColor::pink, 15}, {CellColor::yellow, 15}, {CellColor::green, 15}}},
      {45,
       4,
       {{CellColor::pink, 11},
        {CellColor::yellow, 11},
        {CellColor::green, 11},
        {CellColor::blue, 11},
        {CellColor::purple, 1}}},
      {45,
       5,
       {{CellColor::pink, 9},
        {CellColor::yellow, 9},
        {CellColor::green, 9},
        {CellColor::blue, 9},
        {CellColor::purple, 9}}},
      // Ids above 4 are black: 6 colours give 7 each of ids 0..5 and the remaining 3 get id 6.
      {45,
       6,
       {{CellColor::pink, 7},
        {CellColor::yellow, 7},
        {CellColor::green, 7},
        {CellColor::blue, 7},
        {CellColor::purple, 7},
        {CellColor::black, 10}}},
      {40, 1, {{CellColor::pink, 40}}},
  };
  for (const Case& c : cases) {
    auto pool = BoardModel::InitColor(c.cells, c.colours);
    EXPECT_EQ(pool.size(), static_cast<size_t>(c.cells));
    EXPECT_EQ(Count(pool), c.expected) << c.cells << " cells, " << c.colours << " colours";
    // Equal counts are not enough: blocks are drawn by position in the pool, so the same colours
    // in another order would give another board for the same seed. The pool has to run in
    // ascending colour order.
    EXPECT_TRUE(std::is_sorted(pool.begin(), pool.end(),
                               [](CellColor a, CellColor b) { return static_cast<int>(a) < static_cast<int>(b); }));
  }
}

TEST(BoardPool, NoColourCountDividesByZero) {
  // With zero colours only the size is pinned: one entry for each of the 10 cells. Which colours
  // they are is left open.
  auto pool = BoardModel::InitColor(10, 0);
  EXPECT_EQ(pool.size(), 10u);
}

// ---------------------------------------------------------------- generation

// The generation rules written out as plainly as possible, independently of BoardModel: an array
// of optional colours, literal loops. Used to check that the model draws in exactly this order.
struct ReferenceBoard {
  // An empty optional is a slot without a block. Slots are numbered x + column * y from the bottom
  // left, and what remains in the pool at the end is part of the compared result.
  std::vector<std::optional<CellColor>> slot;
  std::vector<CellColor> pool;
};

// Works in three passes: build the pool, drop in pairs of blocks until no more fit, then fill the
// holes. Each call to Random counts, including those that lead to no placement, so moving or
// saving one shifts everything after it. colorCount must not be 0, since it divides.
ReferenceBoard ReferenceGenerate(int column, int row, int colorCount, int level) {
  ReferenceBoard b;
  b.slot.assign(static_cast<size_t>((row + 1) * column), std::nullopt);
  int cellCount = column * row;
  int per = cellCount / colorCount;
  int id = 0;
  for (int j = 0; j < cellCount; ++j) {
    // Moves on to the next id after each full share; the remainder falls to the id after the last
    // colour. For 45 cells and 6 colours the share is 7, so j = 42 starts id 6, and ids 5 and 6
    // together give 3 + 7 = 10 black entries.
    if (j >= (id + 1) * per) ++id;
    b.pool.push_back(id <= 4 ? static_cast<CellColor>(id) : CellColor::black);
  }
  auto randomColor = [&] {
    int at = engine::Random::Range(0, static_cast<int>(b.pool.size()));
    CellColor c = b.pool[static_cast<size_t>(at)];
    // Erasing in place keeps the rest in order. Filling the gap with the last entry would be
    // quicker but would change what later positions draw.
    b.pool.erase(b.pool.begin() + at);
    return c;
  };
  auto empty = [&](int i) { return !b.slot[static_cast<size_t>(i)].has_value(); };
  // A pair needs two empty slots side by side. The limit on x stops it from wrapping into the next
  // row, and the limit on index keeps it out of the extra row: with 50 slots and 5 columns, index
  // + 1 must stay below 45.
  auto check = [&](int index, int x) {
    return 0 <= x && x < column - 1 && index >= 0 && index + 1 < static_cast<int>(b.slot.size()) - column &&
           empty(index) && empty(index + 1);
  };
  auto fall = [&](int index) {
    // Swapping with an empty slot moves the block down one row at a time until it meets a block or
    // the floor. In a board 5 wide, a block at 12 over empty slots 7 and 2 ends at 2.
    for (int below = index - column; below >= 0 && empty(below); below -= column) {
      std::swap(b.slot[static_cast<size_t>(index)], b.slot[static_cast<size_t>(below)]);
      index = below;
    }
  };
  auto cramIn = [&](int index) {
    CellColor a = randomColor();
    b.slot[static_cast<size_t>(index)] = a;
    // The second block costs no random draw: it takes the first pool entry of the same colour, or
    // the front of the pool if that colour has run out. A pair thus uses one draw but two pool
    // entries.
    auto it = std::find(b.pool.begin(), b.pool.end(), a);
    if (it == b.pool.end()) it = b.pool.begin();
    b.slot[static_cast<size_t>(index + 1)] = *it;
    b.pool.erase(it);
    fall(index);
    fall(index + 1);
  };
  int rowNum = 0, placed = 0;
  while (true) {
    // A fresh column is drawn on each pass, even when the pass does no more than step up a row.
    // The search tries that column, then those to the right, then those to the left. With 5
    // columns and c = 4 nothing fits at 4 or beyond, so it goes on to 3, 2, 1 and 0.
    int c = engine::Random::Range(0, column);
    int at = -1;
    if (check(c + column * rowNum, c)) at = c;
    for (int x = c + 1; at < 0 && x <= column; ++x)
      if (check(x + column * rowNum, x)) at = x;
    for (int x = c - 1; at < 0 && x >= 0; --x)
      if (check(x + column * rowNum, x)) at = x;
    if (at < 0) {
      if (rowNum < row - 1) {
        ++rowNum;
        continue;
      }
      break;
    }
    cramIn(at + column * rowNum);
    placed += 2;
    if (placed >= cellCount) break;
  }
  int holes = 0;
  for (int j = 0; j < cellCount; ++j) holes += empty(j) ? 1 : 0;
  int threshold = level * 5 + 5;
  // The width 5 is fixed here, unlike in the rest of the function, so the hole pass holds for
  // boards 5 columns wide. A neighbour outside the board counts as empty.
  auto sp = [&](int x, int y) -> std::optional<CellColor> {
    if (x < 0 || x > 4) return std::nullopt;
    int i = x + 5 * y;
    if (i < 0 || i >= static_cast<int>(b.slot.size())) return std::nullopt;
    return b.slot[static_cast<size_t>(i)];
  };
  for (int j = 0; j < cellCount; ++j) {
    if (!empty(j)) continue;
    // The count goes down in this branch alone, so it switches once and stays switched. With 12
    // holes and level 0 the threshold is 5: the first 7 holes copy a neighbour, or draw if none is
    // filled, and the last 5 draw.
    if (holes > threshold) {
      int x = j % 5, y = j / 5;
      std::optional<CellColor> c = sp(x + 1, y);
      if (!c) c = sp(x - 1, y);
      if (!c) c = sp(x, y - 1);
      if (!c) c = sp(x, y + 1);
      b.slot[static_cast<size_t>(j)] = c ? *c : randomColor();
      --holes;
    } else {
      b.slot[static_cast<size_t>(j)] = randomColor();
    }
  }
  return b;
}

TEST(BoardGeneration, DrawsInTheDocumentedOrder) {
  struct Case {
    int row, colours, level;
  };
  // The cases reach different branches: 6 colours bring in black, and level 20 gives a threshold
  // of 105, more than the 25 cells of that board, so there no hole copies a neighbour.
  const Case cases[] = {{9, 3, 0}, {9, 4, 0}, {9, 4, 3}, {9, 6, 1}, {7, 5, 0}, {5, 3, 20}, {10, 4, 0}};
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      engine::Random::Seed(seed);
      ReferenceBoard ref = ReferenceGenerate(5, c.row, c.colours, c.level);
      // One more draw serves as a fingerprint of the generator. If the model made more or fewer
      // draws than the reference, its own next number would differ, even where both boards happen
      // to look alike.
      int after = engine::Random::Range(0, 1 << 30);

      engine::Random::Seed(seed);
      BoardModel m;
      std::vector<BoardSpawn> spawns;
      std::vector<CellColor> pool;
      m.Generate(5, c.row, c.colours, c.level, &spawns, &pool);
      ASSERT_EQ(engine::Random::Range(0, 1 << 30), after) << "different number of draws, seed " << seed;
      for (int i = 0; i < m.size(); ++i) {
        ASSERT_EQ(m.HasObject(i), ref.slot[static_cast<size_t>(i)].has_value()) << "slot " << i;
        if (m.HasObject(i)) {
          ASSERT_EQ(m.color(i), *ref.slot[static_cast<size_t>(i)]) << "slot " << i << " seed " << seed;
        }
      }
      EXPECT_EQ(pool, ref.pool);
    }
  }
}

TEST(BoardGeneration, FillsThePlayingFieldAndLeavesTheExtraRowEmpty) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    engine::Random::Seed(seed);
    BoardModel m;
    std::vector<BoardSpawn> spawns;
    m.Generate(5, 9, 4, static_cast<int>(seed % 4), &spawns);
    ASSERT_EQ(m.size(), 50);
    for (int i = 0; i < 45; ++i) {
      ASSERT_TRUE(m.HasObject(i));
      ASSERT_EQ(m.state(i), CellState::full);
    }
    for (int i = 45; i < 50; ++i) ASSERT_FALSE(m.HasObject(i));
    // One spawn per block; each rests in the slot the model reports and never moved sideways.
    ASSERT_EQ(spawns.size(), 45u);
    std::vector<int> seen(50, 0);
    for (const BoardSpawn& s : spawns) {
      ASSERT_EQ(m.cell(s.finalSlot), s.cell);
      ASSERT_EQ(m.color(s.finalSlot), s.color);
      ASSERT_EQ(s.createSlot % 5, s.finalSlot % 5);
      ASSERT_LE(s.finalSlot, s.createSlot);
      // A block that fills a hole is created where it stays, so it has no fall between its two
      // slots.
      if (s.hole) {
        ASSERT_EQ(s.createSlot, s.finalSlot);
      }
      ++seen[static_cast<size_t>(s.finalSlot)];
    }
    for (int i = 0; i < 45; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], 1);
  }
}

TEST(BoardGeneration, SameSeedSameBoard) {
  engine::Random::Seed(77);
  BoardModel a;
  a.Generate(5, 9, 4, 2, nullptr);
  // Seeding again is essential: without it the second board would carry on from where the first
  // left the random sequence.
  engine::Random::Seed(77);
  BoardModel b;
  b.Generate(5, 9, 4, 2, nullptr);
  EXPECT_EQ(Picture(a), Picture(b));
}

// The first (holes − threshold) holes in slot order copy a neighbour (right, left, below, above as
// filled so far) and leave the pool alone; the last `threshold` holes draw from it. Pair colours,
// drawn hole colours and the leftover pool together are the original pool.
TEST(BoardGeneration, HolesCopyFirstAndDrawLast) {
  int sawCopies = 0, sawOnlyDraws = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    int level = static_cast<int>(seed % 3);
    engine::Random::Seed(seed);
    BoardModel m;
    std::vector<BoardSpawn> spawns;
    std::vector<CellColor> pool;
    m.Generate(5, 9, 3, level, &spawns, &pool);

    // Replays the hole pass from the spawn list. It starts with the pair blocks alone, so each
    // hole sees the neighbours that were filled at its turn. The extra row is included, which lets
    // the look-up above a hole in the top field row (40 + 5 = 45) stay in range and find nothing.
    std::vector<std::optional<CellColor>> filled(50);
    std::vector<CellColor> used;
    std::vector<const BoardSpawn*> holes;
    for (const BoardSpawn& s : spawns) {
      if (s.hole) {
        holes.push_back(&s);
      } else {
        filled[static_cast<size_t>(s.finalSlot)] = s.color;
        used.push_back(s.color);
      }
    }
    // The split below goes by position in this list, so the holes must come in slot order for the
    // first ones to be the copies.
    ASSERT_TRUE(
        std::is_sorted(holes.begin(), holes.end(), [](auto* a, auto* b) { return a->finalSlot < b->finalSlot; }));
    int threshold = level * 5 + 5;
    int copies = std::max(0, static_cast<int>(holes.size()) - threshold);
    for (size_t k = 0; k < holes.size(); ++k) {
      int j = holes[k]->finalSlot, x = j % 5, y = j / 5;
      if (static_cast<int>(k) < copies) {
        std::optional<CellColor> n;
        if (x + 1 <= 4) n = filled[static_cast<size_t>(j + 1)];
        if (!n && x - 1 >= 0) n = filled[static_cast<size_t>(j - 1)];
        if (!n && y > 0) n = filled[static_cast<size_t>(j - 5)];
        if (!n) n = filled[static_cast<size_t>(j + 5)];
        if (n) {
          ASSERT_EQ(holes[k]->color, *n) << "seed " << seed << " hole " << j;
        } else {
          // No neighbour was filled yet, so this colour came out of the pool although the hole
          // belongs to the copying part. It has to be counted as used, or the final sum comes up
          // short.
          used.push_back(holes[k]->color);
        }
      } else {
        used.push_back(holes[k]->color);
      }
      filled[static_cast<size_t>(j)] = holes[k]->color;
    }
    used.insert(used.end(), pool.begin(), pool.end());
    ASSERT_EQ(Count(used), Count(BoardModel::InitColor(45, 3))) << "seed " << seed;
    (copies > 0 ? sawCopies : sawOnlyDraws)++;
  }
  // The seeds cover both regimes.
  EXPECT_GT(sawCopies, 0);
  EXPECT_GT(sawOnlyDraws, 0);
}

TEST(BoardGeneration, TinyAndOddBoardsNeverOverrun) {
  // Sizes at the limits: no field rows at all, a single column where no pair fits side by side,
  // and 2 cells for 3 colours, where the share per colour rounds down to 0.
  const int sizes[][2] = {{5, 0}, {5, 1}, {1, 3}, {2, 1}, {5, 3}};
  for (auto& s : sizes) {
    engine::Random::Seed(5);
    BoardModel m;
    m.Generate(s[0], s[1], 3, 0, nullptr);
    for (int i = 0; i < m.fieldSize(); ++i) EXPECT_TRUE(m.HasObject(i));
    for (int i = m.fieldSize(); i < m.size(); ++i) EXPECT_FALSE(m.HasObject(i));
  }
}

// ---------------------------------------------------------------- look-ups

TEST(BoardLookups, CoordinatesAndDirectLookup) {
  BoardModel m;
  m.Create(5, 9);
  EXPECT_EQ(m.Coord(22), (XY{2, 4}));
  EXPECT_EQ(m.Coord(4), (XY{4, 0}));
  EXPECT_EQ(m.Coord(5), (XY{0, 1}));
  // Column 5 must be refused on its own account: 5 + 5 * 0 is a valid slot number, but it belongs
  // to (0,1).
  EXPECT_EQ(m.IndexOf(5, 0), BoardModel::kNoSlot);
  EXPECT_EQ(m.IndexOf(-1, 0), BoardModel::kNoSlot);
  EXPECT_EQ(m.IndexOf(4, 9), 49);
  EXPECT_EQ(m.IndexOf(0, 10), BoardModel::kNoSlot);
  EXPECT_EQ(m.IndexOf(0, -1), BoardModel::kNoSlot);
  m.Drop();
  EXPECT_EQ(m.IndexOf(0, 0), BoardModel::kNoSlot);
}

TEST(BoardLookups, NeighboursStopAtTheEdges) {
  BoardModel m = FromPicture({"ppppp", "ppppp", "ppppp"});
  EXPECT_EQ(m.Top(12), BoardModel::kNoSlot);  // extra top row
  EXPECT_EQ(m.Left(5), BoardModel::kNoSlot);  // column 0 does not wrap to the row below
  EXPECT_EQ(m.Right(4), BoardModel::kNoSlot);
  EXPECT_EQ(m.Down(3), BoardModel::kNoSlot);
  EXPECT_EQ(m.Top(2), 7);
  EXPECT_EQ(m.Left(6), 5);
}

// ---------------------------------------------------------------- groups and the end test

TEST(BoardGroups, RainbowJoinsAnyColourButOnlyChainsRainbows) {
  // P at (0,0), R at (1,0), Q at (2,0) touching only R.
  BoardModel m = FromPicture({".....", "yyyyy", "prpyy"});
  std::vector<int16_t> out;
  EXPECT_EQ(m.CollectGroup(0, CellColor::pink, &out), 3);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 1, 2}));
  out.clear();
  EXPECT_EQ(m.CollectGroup(1, CellColor::rainbow, &out), 1);
  // Collecting changes nothing.
  EXPECT_EQ(m.state(0), CellState::full);
}

TEST(BoardGroups, DepthFirstOrderTopDownLeftRight) {
  // Slot numbers of the pinks:   row1: 5 6 . ; row0: 0 1 2
  BoardModel m = FromPicture({".....", "ppyyy", "pppyy"});
  std::vector<int16_t> out;
  // The order is checked as well as the count. Slot 0 touches slot 1 directly, yet it is listed
  // after 5, because the branch through 6 runs to its end before 1 looks to its left; by then 0 is
  // taken and is not listed twice.
  EXPECT_EQ(m.CollectGroup(1, CellColor::pink, &out), 5);
  // From 1: top 6 → (6: left 5 → (5: down 0)), then 1's right 2.
  EXPECT_EQ(out, (std::vector<int16_t>{1, 6, 5, 0, 2}));
}

TEST(BoardGroups, DeadAndMissingBlocksBreakGroups) {
  BoardModel m = FromPicture({".....", "p.ppy", "pxpyy"});
  EXPECT_EQ(m.CollectGroup(0, CellColor::pink, nullptr), 2);
  EXPECT_EQ(m.CollectGroup(2, CellColor::pink, nullptr), 3);
  EXPECT_EQ(m.CollectGroup(1, CellColor::grey, nullptr), 0);  // a dead block marks nothing
}

TEST(BoardEnd, PartnersAndTheEnd) {
  struct Case {
    std::vector<std::string> picture;
    bool atEnd;
  };
  // The second and third pictures each differ from the first by one letter, and that letter alone
  // provides the partner that keeps the board open.
  const Case cases[] = {
      {{".....", "pygbu", "ygbup"}, true},  {{".....", "pygbu", "pgbup"}, false},  // two pinks stacked
      {{".....", "pyrbu", "ygbup"}, false},                                        // a rainbow next to any live block
      {{".....", "x....", "pxx.."}, true},                                         // only dead or missing neighbours
      {{"r....", "pygbu", "ygbup"}, false},                                        // the extra row counts
      {{"rr...", "xxxxx", "xxxxx"}, false},                                        // two rainbows pair with each other
      {{"r....", "xxxxx", "xxxxx"}, true},
  };
  for (const Case& c : cases) {
    BoardModel m = FromPicture(c.picture);
    EXPECT_EQ(m.AtEnd(), c.atEnd) << c.picture[0] << "/" << c.picture[1] << "/" << c.picture[2];
  }
}

TEST(BoardScore, TwentyNSquaredPlusTwenty) {
  const std::pair<int, int> cases[] = {{1, 40}, {2, 100}, {3, 200}, {4, 340}, {5, 520}, {10, 2020}, {45, 40520}};
  for (auto [n, points] : cases) EXPECT_EQ(BoardModel::Score(n), points) << n;
}

// ---------------------------------------------------------------- gravity

TEST(BoardGravity, BlockOverThreeDeadOnesLandsOnTheBottom) {
  BoardModel m = FromPicture({".....", "pyyyy", "xyyyy", "xyyyy", "xyyyy"});
  std::vector<BoardMotion> falls, moves;
  m.Resort(&falls, &moves);
  EXPECT_EQ(Picture(m), (std::vector<std::string>{".....", "xyyyy", "xyyyy", "xyyyy", "pyyyy"}));
  ASSERT_EQ(falls.size(), 1u);
  // The entry names the slot where the fall ends, three rows down, rather than one entry per row
  // passed. The dead blocks that trade places with it are not listed.
  EXPECT_EQ(falls[0].slot, 0);
  EXPECT_TRUE(moves.empty());
}

TEST(BoardGravity, ColumnWithOnlyTheBottomDeadFallsByOne) {
  BoardModel m = FromPicture({".....", "gyyyy", "byyyy", "xyyyy"});
  std::vector<BoardMotion> falls, moves;
  m.Resort(&falls, &moves);
  EXPECT_EQ(Picture(m), (std::vector<std::string>{".....", "xyyyy", "gyyyy", "byyyy"}));
  ASSERT_EQ(falls.size(), 2u);
  // Falls are listed from the bottom up: the blue block lands in slot 0 first, then the green one
  // in slot 5 on top of it.
  EXPECT_EQ(falls[0].slot, 0);
  EXPECT_EQ(falls[1].slot, 5);
}

TEST(BoardGravity, NothingAboveAndNoColumnEmptiedMeansNoMotion) {
  BoardModel m = FromPicture({".....", "pxxpp", "ppppp"});
  // Both lists start with a leftover entry, so the test also shows that Resort empties them when
  // nothing moves.
  std::vector<BoardMotion> falls{{0, 0}}, moves{{0, 0}};
  m.Resort(&falls, &moves);
  EXPECT_TRUE(falls.empty());
  EXPECT_TRUE(moves.empty());
}

TEST(BoardGravity, EmptiedColumnOnlyMovesSideways) {
  BoardModel m = FromPicture({".....", "pxyyy", "pxyyy"});
  std::vector<BoardMotion> falls, moves;
  m.Resort(&falls, &moves);
  EXPECT_TRUE(falls.empty());
  EXPECT_EQ(Picture(m), (std::vector<std::string>{".....", "pyyyx", "pyyyx"}));
  // Columns 2..4 move left (6 blocks); the dead pair is swapped rightwards and gets no target.
  EXPECT_EQ(moves.size(), 6u);
}

TEST(BoardGravity, TwoSeparatedEmptyColumnsClose) {
  BoardModel n = FromPicture({".....", "pxgxb", "pxgxb"});
  // The block ids must be read before sorting, because afterwards slots 9 and 4 hold other blocks.
  // Following the id is how the test finds where column 4 went.
  int oldTop4 = n.cell(9), oldBottom4 = n.cell(4);
  std::vector<BoardMotion> falls, moves;
  n.Resort(&falls, &moves);
  EXPECT_EQ(Picture(n), (std::vector<std::string>{".....", "pgbxx", "pgbxx"}));
  // Old column 4 moves two columns in one straight movement: one entry each, to column 2.
  int entries = 0;
  for (const BoardMotion& mv : moves) {
    if (mv.cell == oldTop4) {
      EXPECT_EQ(mv.slot, 7);
      ++entries;
    }
    if (mv.cell == oldBottom4) {
      EXPECT_EQ(mv.slot, 2);
      ++entries;
    }
  }
  EXPECT_EQ(entries, 2);
  std::vector<int> seen;
  for (const BoardMotion& mv : moves) seen.push_back(mv.cell);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "one entry per block";
}

TEST(BoardGravity, FallThenSlideKeepsTheOldColumnForTheFall) {
  BoardModel m = FromPicture({".....", "xpyyy", "xxyyy"});
  int mover = m.cell(6);
  std::vector<BoardMotion> falls, moves;
  m.Resort(&falls, &moves);
  // Column 0 is empty; the pink in column 1 falls to (1,0), then column 1 slides to column 0.
  ASSERT_EQ(falls.size(), 1u);
  EXPECT_EQ(falls[0].cell, mover);
  // Slot 1 is still in the old column. Reporting slot 0 here would send the block down at a slant;
  // the change of column belongs to the other list.
  EXPECT_EQ(falls[0].slot, 1);
  bool slid = false;
  for (const BoardMotion& mv : moves)
    if (mv.cell == mover) slid = mv.slot == 0;
  EXPECT_TRUE(slid);
}

TEST(BoardGravity, RainbowInTheExtraRowSinksOnlyIntoGaps) {
  BoardModel m = FromPicture({"rrrrr", "pxyyy", "ppyxy"});
  std::vector<BoardMotion> falls, moves;
  m.Resort(&falls, &moves);
  // Columns 0, 2 and 4 are full: their rainbows wait; those over columns 1 and 3 sink into the gaps.
  EXPECT_EQ(Picture(m), (std::vector<std::string>{"rxrxr", "pryry", "ppyyy"}));
  EXPECT_TRUE(moves.empty());
}

TEST(BoardGravity, ExtraRowTravelsWithItsColumn) {
  // Column 0 is empty, column 1 is full with a rainbow waiting above it.
  BoardModel m = FromPicture({".r...", "xpyyy", "xpyyy"});
  // Slot 11 is (1,2), above column 1. It has to end in slot 10, above column 0, with its height
  // unchanged, since the column below it is full and leaves no gap to sink into.
  int rainbow = m.cell(11);
  std::vector<BoardMotion> falls, moves;
  m.Resort(&falls, &moves);
  EXPECT_EQ(Picture(m), (std::vector<std::string>{"r....", "pyyyx", "pyyyx"}));
  bool moved = false;
  for (const BoardMotion& mv : moves)
    if (mv.cell == rainbow) moved = mv.slot == 10;
  EXPECT_TRUE(moved);
}

}  // namespace
