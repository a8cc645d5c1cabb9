// Board generation: the level's parameters, the compact model's generation, the cell objects that
// follow it (with the developer labels telling how each block got there), centre point and target banner.
#include <fmt/format.h>

#include "engine/log.h"
#include "engine/object.h"
#include "game/board/MapManager.h"
#include "game/core/EventCenter.h"
#include "game/core/GameSettings.h"
#include "game/ui/base/UIManager.h"

using namespace Assets::Scripts::Event;

void MapManager::CreateMap(engine::Object*, ArgPtr arg) {
  auto map = std::dynamic_pointer_cast<ArgMap>(arg);
  if (!map) {
    engine::Log::Error("CreateMap needs an ArgMap record; the board is not built");
    return;
  }
  curLevel = map->level;
  curColumn = map->column;
  curRow = map->row;
  colorCount = map->colorCount;
  line = map->line;
  if (map->isFirst) {
    if (auto* ui = Assets::Scripts::UI::Base::UIManager::Instance()) ui->Show("HowToPlay", nullptr);
  }
  EventCenter::Instance()->DispatchEvent(EventName::ShowCurLevelInfo, nullptr, map);
  CreateMap(curColumn, curRow, colorCount);
}

void MapManager::BuildCells(const std::vector<BoardSpawn>& spawns) {
  const bool dev = GameSettings::developerMode;
  cellObjects_.assign(static_cast<size_t>(model_.cellCount()), engine::Ref<Cell>());
  for (const BoardSpawn& s : spawns) {
    XY at = model_.Coord(s.createSlot);
    Cell* cell = CreateSingleCell(s.createSlot, at.x, at.y, s.color);
    if (!cell) continue;
    cell->object().SetName(std::to_string(s.createSlot));
    cellObjects_[static_cast<size_t>(s.cell)] = cell;
    if (s.hole) {
      if (dev)
        SetDebugLabels(cell, fmt::format("-<color=#ff0000>{}</color>", cell->id),
                       fmt::format("-{},{}", cell->x, cell->y), "-<color=#0000ff>fix</color>", true);
      else
        SetDebugLabels(cell, {}, {}, {}, false);
      continue;
    }
    // The pair block's instant settling: one step per empty slot below it, then its final place.
    for (int index = s.createSlot - model_.width(); index >= s.finalSlot; index -= model_.width()) {
      cell->y -= 1;
      cell->id = index;
      cell->object().SetName(std::to_string(index));
      if (dev)
        SetDebugLabels(cell, fmt::format("-<color=#ff0000>{}</color>", cell->id),
                       fmt::format("-{},{}", cell->x, cell->y), "-fall", true);
      else
        SetDebugLabels(cell, {}, {}, {}, false);
    }
    ResetPosition(cell);
  }
}

bool MapManager::BeginBoard(int column, int row) {
  if (model_.exists()) {
    // A new level always follows a cleared board; should one still stand, park it first rather
    // than leave its blocks on screen under the new ones.
    engine::Log::Error("CreateMap while a board exists; clearing the old board first");
    ClearData();
  }
  if (column < 1 || row < 1) {
    engine::Log::Error(
        fmt::format("CreateMap: a board of {} x {} cannot be built; check the level table", column, row));
    return false;
  }
  if (column != 5)
    engine::Log::Error(fmt::format("CreateMap: the board is built for 5 columns, the level has {}", column));
  curColumn = column;
  curRow = row;
  // Blocks cleared from earlier boards wait, inactive, under "Del". Nothing refers to them once a new
  // board is built, so they go now; kept for ever they would pile up game after game and every frame
  // would walk their components.
  if (engine::Object* parked = del.get())
    for (auto& child : parked->children()) child->Destroy();
  SetMaskActive(true);
  markedId.clear();
  dic_fall.clear();
  dic_moveLeft.clear();
  dic_fallFlag = dic_moveLeftFlag = 0;
  startLeft = false;
  pendingProps_.clear();
  return true;
}

void MapManager::FinishBoard() {
  ForgetDestroyedCells();  // blocks whose object could not be created leave holes, not dangling slots
  isSettlement = false;
  InitProps();
  showedCompelete = false;
  SetMaskActive(false);
  if (curLevel != 0) ShowTarget(true);
}

void MapManager::CreateMap(int column, int row, int colors) {
  if (!BeginBoard(column, row)) return;
  model_.Generate(column, row, colors, curLevel, &spawns_);
  ++boardSerial_;
  BuildCells(spawns_);
  FinishBoard();
}

void MapManager::BuildBoard(int column, int row, const std::vector<std::optional<CellColor>>& layout) {
  if (!BeginBoard(column, row)) return;
  model_.Create(column, row);
  ++boardSerial_;
  for (int i = 0; i < model_.size() && i < static_cast<int>(layout.size()); ++i)
    if (layout[static_cast<size_t>(i)]) model_.Place(i, *layout[static_cast<size_t>(i)]);
  cellObjects_.assign(static_cast<size_t>(model_.cellCount()), engine::Ref<Cell>());
  for (int i = 0; i < model_.size(); ++i) {
    if (!model_.HasObject(i)) continue;
    XY at = model_.Coord(i);
    Cell* cell = CreateSingleCell(i, at.x, at.y, model_.color(i));
    if (!cell) continue;
    cell->object().SetName(std::to_string(i));
    cellObjects_[static_cast<size_t>(model_.cell(i))] = cell;
  }
  FinishBoard();
}

void MapManager::InitProps() {
  Cell* c = SlotCell(centerCellIndex);
  if (!c) return;  // a board too small to have the centre slot cannot be shuffled either
  centerCell = PlacementOf(c, c->x, c->y);
}

void MapManager::ShowTarget(bool show) {
  auto arg = std::make_shared<ArgLevelTarget>();
  arg->show = show;
  arg->level = curLevel + 1;
  arg->score = line;
  EventCenter::Instance()->DispatchEvent(EventName::ShowTarget, nullptr, arg);
}
