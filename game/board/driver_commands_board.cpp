// Driver command "board": every slot of the grid with its block, and the board engine's flags.
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/driver.h"
#include "engine/image.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/board/BoardLook.h"
#include "game/board/MapManager.h"
#include "game/board/register.h"
#include "game/core/Limits.h"

namespace {

// Answers driver commands about the board in JSON and can replace the board with a typed layout.
// Each command looks the MapManager up anew in the current world, so no pointer is kept between
// calls, and a missing one gives an answer with ok false. Reading goes through Describe, which
// calls Slot for every slot index. Building goes through SetBoard, which checks and converts the
// rows, hands them to BuildBoard and answers with the same description that the reading command
// gives.
MapManager* FindMapManager() {
  engine::World* w = engine::World::Current();
  if (!w) return nullptr;
  for (const auto& root : w->roots())
    if (auto* m = root->GetComponentInChildren<MapManager>(true)) return m;
  return nullptr;
}

nlohmann::json Vec(engine::Vec2 v) {
  return nlohmann::json::array({v.x, v.y});
}

nlohmann::json Slot(const MapManager& map, int i) {
  const BoardModel& model = map.model();
  XY at = model.Coord(i);
  nlohmann::json s = {{"index", i}, {"x", at.x}, {"y", at.y}};
  // A slot without a block gets a null "cell" and none of the keys below, so a reader must test
  // for that before asking for state or color.
  if (!model.HasObject(i)) {
    s["cell"] = nullptr;
    return s;
  }
  Cell* c = map.SlotCell(i);
  // The model's entry and the Cell are looked up separately. With exists false, state and color
  // still come from the model, while the keys read from the component are left out.
  s["exists"] = c != nullptr;
  s["state"] = std::string(ToString(model.state(i)));
  s["color"] = std::string(ToString(model.color(i)));
  if (c) {
    const engine::Object& o = c->object();
    s["id"] = c->id;
    // The coordinates the Cell itself holds, next to x and y worked out from the slot index, so
    // that a difference between the two can be seen.
    s["cellX"] = c->x;
    s["cellY"] = c->y;
    s["active"] = o.activeInHierarchy();
    s["anchored"] = Vec(o.rect().anchoredPosition);
    s["screen"] = Vec(engine::ScreenCenter(o));
  }
  return s;
}

nlohmann::json Describe(const MapManager& map) {
  nlohmann::json j = {{"ok", true},
                      {"board", map.HasBoard()},
                      {"curColumn", map.curColumn},
                      {"curRow", map.curRow},
                      {"curLevel", map.curLevel},
                      {"line", map.line},
                      {"colorCount", map.colorCount},
                      {"mask", map.MaskActive()},
                      {"isDrill", map.isDrill},
                      {"isSettlement", map.isSettlement},
                      {"removing", map.removing()},
                      {"atRest", map.AtRest()},
                      {"markedId", map.markedId},
                      {"motion",
                       {{"fall", map.dic_fall.size()},
                        {"fallArrived", map.dic_fallFlag},
                        {"moveLeft", map.dic_moveLeft.size()},
                        {"startLeft", map.startLeft},
                        {"moveToCenter", map.moveToCenter},
                        {"moveFromCenter", map.moveFromCenter},
                        {"inMotion", map.InMotion() || map.moveToCenter || map.moveFromCenter}}},
                      {"pendingProps", map.pendingProps().size()}};
  nlohmann::json slots = nlohmann::json::array();
  for (int i = 0; i < map.SlotCount(); ++i) slots.push_back(Slot(map, i));
  j["slots"] = std::move(slots);
  // Without a board these two keys are absent, not zero or false, so "board" has to be read first.
  if (map.HasBoard()) {
    j["live"] = map.model().LiveCount();
    j["atEnd"] = map.CheckEnd();
  }
  return j;
}

// "ppyyg" rows, the extra top row first, in the board letters; '.' no block. Only the colours a
// board is dealt from, rainbow and black.
std::optional<CellColor> LetterColor(char ch, bool* ok) {
  // The returned optional alone could not tell an empty slot from a refused letter, so ok carries
  // the verdict.
  const std::optional<CellColor> c = CellColorFromLetter(ch);
  *ok = ch == '.' || (c && *c != CellColor::grey && *c != CellColor::white);
  return *ok ? c : std::nullopt;
}

// All checks and conversions come before BuildBoard, so a refused layout leaves the present board
// as it was.
nlohmann::json SetBoard(const std::vector<std::string>& rows) {
  MapManager* map = FindMapManager();
  if (!map) return {{"ok", false}, {"error", "no MapManager in the scene"}};
  if (rows.size() < 2) return {{"ok", false}, {"error", "board_set needs the extra top row and at least one row"}};
  const size_t width = rows[0].size();
  // The extra top row is not counted here but does get space in the layout: 11 rows given make
  // rowCount 10 and a layout of 11 rows.
  const int rowCount = static_cast<int>(rows.size()) - 1;
  if (width != static_cast<size_t>(limits::kColumns) || rowCount > limits::kMaxRows)
    return {{"ok", false},
            {"error", fmt::format("board_set builds boards of {} columns and 1 to {} rows under the extra top row",
                                  limits::kColumns, limits::kMaxRows)}};
  std::vector<std::optional<CellColor>> layout(width * rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() != width) return {{"ok", false}, {"error", "every row needs the same number of letters"}};
    // Rows arrive top first while y counts from the bottom: with 11 rows, r = 0 goes to y = 10 and
    // r = 10 to y = 0. The bottom row therefore fills the first entries of the layout.
    const size_t y = rows.size() - 1 - r;
    for (size_t x = 0; x < width; ++x) {
      bool ok = false;
      layout[x + width * y] = LetterColor(rows[r][x], &ok);
      if (!ok) return {{"ok", false}, {"error", std::string("unknown block letter '") + rows[r][x] + "' (pygburk.)"}};
    }
  }
  map->BuildBoard(static_cast<int>(width), rowCount, layout);
  return Describe(*map);
}

}  // namespace

// The lambdas capture nothing and search for the map when called, so the commands do not depend on
// which scene is loaded at registration.
void RegisterBoardDriverCommands() {
  engine::Driver::AddCommand(
      "board_set", [](const std::vector<std::string>& args, std::string_view) { return SetBoard(args); },
      "board_set ROW...: builds a board of that layout, extra top row first, letters pygburk and '.'");
  engine::Driver::AddCommand(
      "board",
      [](const std::vector<std::string>&, std::string_view) -> nlohmann::json {
        MapManager* map = FindMapManager();
        if (!map) return {{"ok", false}, {"error", "no MapManager in the scene"}};
        return Describe(*map);
      },
      "board: every slot (index, x, y, state, colour, id, on-screen centre, whether its object exists), "
      "the input mask, drill and settlement flags, curRow/curColumn and the motion in progress");
  engine::Driver::AddCommand(
      "look",
      [](const std::vector<std::string>&, std::string_view) -> nlohmann::json {
        MapManager* map = FindMapManager();
        // A missing MapManager and a missing BoardLook both end as a null look and share one
        // error.
        BoardLook* look = map ? map->object().GetComponent<BoardLook>() : nullptr;
        if (!look) return {{"ok", false}, {"error", "no BoardLook beside the MapManager"}};
        const BoardLook::Shown& s = look->shown();
        nlohmann::json r = {
            {"ok", true}, {"group", s.group}, {"points", s.points}, {"cursor", s.cursor}, {"live", look->BoardLive()}};
        // The cursor's position is given only while there is a cursor; otherwise "at" is absent.
        if (s.cursor) r["at"] = {s.cursorX, s.cursorY};
        return r;
      },
      "look: what glows before a tap (slots, points), the keyboard cursor and whether the board takes keys");
}
