// Group selection, removal and scoring: the tap's removal sequence (first block in the tap's own
// frame, then one every 0.1 s), the drill tap, and the score events.
#include <fmt/format.h>

#include <algorithm>

#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/board/MapManager.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/media/AudioManager.h"

using namespace Assets::Scripts::Event;

namespace {
// Holds `removing` while a removal sequence lives, however it ends (also when its owner dies).
struct BusyFlag {
  bool* flag;
  explicit BusyFlag(bool* f) : flag(f) { *flag = true; }
  ~BusyFlag() { *flag = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
};
}  // namespace

void MapManager::WipeOut(engine::Object*, ArgPtr arg) {
  auto cell = std::dynamic_pointer_cast<ArgCell>(arg);
  if (!cell) {
    engine::Log::Error("WipeOut needs an ArgCell record; the tap is ignored");
    return;
  }
  if (removing_) {
    // Real taps cannot get here (the input mask is up); a second sequence would fight the first.
    engine::Log::Infof("WipeOut at {},{} ignored: a removal is still running", cell->x, cell->y);
    return;
  }
  StartRoutine(WipeOutSequence(std::move(cell)));
}

engine::Routine MapManager::WipeOutSequence(std::shared_ptr<ArgCell> argCell) {
  if (!HasBoard()) co_return;
  BusyFlag busy(&removing_);
  ForgetDestroyedCells();
  SetMaskActive(true);
  ClearMark();
  Cell* cell = GetCurrent(argCell->x, argCell->y);
  const bool present = cell && cell->state != CellState::dead;
  int minimum = 2;
  if (!present) {
    // Nothing to take there (a tap sent for an empty or removed slot): nothing is marked, the
    // hammer stays armed, and the board is checked as after any tap.
    engine::Log::Infof("WipeOut at {},{}: no block there", argCell->x, argCell->y);
  } else if (isDrill) {
    MarkSingle(cell);
    isDrill = false;
    EventCenter::Instance()->DispatchEvent(EventName::DrillDone);
    minimum = 1;
  } else {
    MarkWipeOut(cell, cell->color);
  }

  if (present && markCount >= minimum) {
    const uint64_t board = boardSerial_;
    int removed = 0;
    for (int i = 0; i < model_.size(); ++i) {
      if (model_.state(i) != CellState::locked || !model_.HasObject(i)) continue;
      if (removed != 0) {
        co_await engine::WaitForSeconds(waitSpace);
        // The in-game screen was closed during the pause: the board is gone, and so is the tap.
        if (!HasBoard() || boardSerial_ != board) co_return;
        if (model_.state(i) != CellState::locked) continue;
      }
      WipeOutSingle(SlotCell(i));
      ++removed;
    }
    AddCurLevelScore(markCount);
    markedId.clear();
  } else {
    for (int i = 0; i < model_.size(); ++i) {
      if (model_.state(i) != CellState::locked || !model_.HasObject(i)) continue;
      if (Cell* c = SlotCell(i)) std::erase(markedId, c->id);
      model_.SetState(i, CellState::empty);
      SyncCell(i);
    }
  }

  ReSortMap();
  if (HasBoard() && CheckEnd()) Settlement();
  if (dic_fall.empty() && dic_moveLeft.empty() && !isSettlement) SetMaskActive(false);
}

void MapManager::ClearMark() {
  markCount = 0;
  markedId.clear();
}

void MapManager::MarkSingle(Cell* cell) {
  if (!cell) return;
  markedId.push_back(cell->id);
  cell->state = CellState::locked;
  int i = model_.IndexOf(cell->x, cell->y);
  if (i >= 0 && SlotCell(i) == cell) model_.SetState(i, CellState::locked);
  ++markCount;
}

void MapManager::MarkWipeOut(Cell* cell, CellColor color) {
  if (!cell) return;
  int start = model_.IndexOf(cell->x, cell->y);
  if (start < 0 || SlotCell(start) != cell) return;
  // Blocks already marked by this tap stop the fill, as they always have.
  std::vector<int16_t> skip;
  if (!markedId.empty()) {
    for (int i = 0; i < model_.size(); ++i)
      if (Cell* c = SlotCell(i); c && std::find(markedId.begin(), markedId.end(), c->id) != markedId.end())
        skip.push_back(static_cast<int16_t>(i));
  }
  group_.clear();
  model_.CollectGroup(start, color, &group_, skip.empty() ? nullptr : &skip);
  for (int16_t i : group_) MarkSingle(SlotCell(i));
}

void MapManager::WipeOutSingle(Cell* cell) {
  if (!cell) return;
  if (auto* audio = AudioManager::Instance()) audio->PlayBreakSfx();
  cell->state = CellState::dead;
  int i = model_.IndexOf(cell->x, cell->y);
  if (i >= 0 && SlotCell(i) == cell) model_.SetState(i, CellState::dead);
  auto info = std::make_shared<ArgBreakInfo>();
  info->pos = cell->object().position();
  info->color = cell->color;
  EventCenter::Instance()->DispatchEvent(EventName::PlayBreakFX, nullptr, info);
  cell->object().SetActive(false);
}

void MapManager::AddCurLevelScore(int n) {
  const int32_t points = BoardModel::Score(n);
  GlobalData* g = GlobalData::Instance();
  g->curLevelScore += points;
  g->totalScore += points;
  RefreshUI();
  auto combo = std::make_shared<ArgComboInfo>();
  combo->combo = n;
  combo->score = points;
  EventCenter::Instance()->DispatchEvent(EventName::Combo, nullptr, combo);
  if (!showedCompelete && g->totalScore >= line) {
    showedCompelete = true;
    EventCenter::Instance()->DispatchEvent(EventName::Compelete);
  }
}

void MapManager::RefreshUI() {
  EventCenter::Instance()->DispatchEvent(EventName::RefreshScore);
}

bool MapManager::CompareCellColor(const Cell* cell, CellColor color) const {
  return cell && cell->state != CellState::dead && cell->color == color;
}

bool MapManager::CheckTheSameColor(const Cell* cell, CellColor color) const {
  if (!cell || cell->state == CellState::dead) return false;
  const Cell* around[4] = {GetTop(cell), GetDown(cell), GetLeft(cell), GetRight(cell)};
  for (const Cell* n : around)
    if (CompareCellColor(n, color) || CompareCellColor(n, CellColor::rainbow)) return true;
  return false;
}
