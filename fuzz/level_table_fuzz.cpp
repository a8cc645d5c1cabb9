// Level table reader under arbitrary text: never crashes, and a table it accepts is one the board
// engine can build (keys "0" … "N-1", five columns, 5 to 9 rows, 1 to 5 colours, lines not negative),
// with every error naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto table = ParseLevelTable(text, "Data/Level.json", &error);
  if (!table) {
    FUZZ_CHECK(error.rfind("Data/Level.json:", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(!table->empty() && error.empty());
  for (size_t k = 0; k < table->size(); ++k) {
    auto it = table->find(std::to_string(k));
    FUZZ_CHECK(it != table->end());
    const Level& l = it->second;
    FUZZ_CHECK(l.column == 5 && l.row >= 5 && l.row <= 9 && l.colorCount >= 1 && l.colorCount <= 5 && l.line >= 0);
  }
  // Levels past the table's end: the line keeps rising and never wraps, up to the last level number.
  int32_t lastPast = -1;
  for (int32_t level : {0, 1, static_cast<int32_t>(table->size()), 1000, 195225, 2147483646, 2147483647}) {
    const Level& board = LevelManager::BoardOf(*table, level);
    FUZZ_CHECK(board.column == 5 && board.row >= 5);
    const int32_t line = LevelManager::LineOf(*table, level);
    FUZZ_CHECK(line >= 0);
    if (static_cast<size_t>(level) < table->size()) continue;
    FUZZ_CHECK(line >= lastPast);
    lastPast = line;
  }
  return 0;
}
