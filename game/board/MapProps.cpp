// Props on the board: the rainbow row, the ice hammer and the two-stage shuffle.
//
// A prop request meets the board in one of three conditions:
//   at rest (no removal, fall, column move or shuffle under way)  -> it acts at once;
//   busy                                                          -> it waits and acts in the first
//                                                                    frame the board is at rest;
//   settled (isSettlement) or no board                            -> it is refused and handed back:
//                                                                    the prop's flag goes back to
//                                                                    false and InitProps re-enables
//                                                                    its button.
// So a prop never moves or touches a block that the next-level sequence is destroying, never
// changes a settled board, and never fights a running removal or motion over the same blocks.
#include <fmt/format.h>

#include <deque>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/board/MapManager.h"
#include "game/board/Motion.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/media/AudioManager.h"
#include "game/media/IOManager.h"
#include "game/ui/base/DiagManager.h"

using namespace Assets::Scripts::Event;

namespace {

constexpr float kEffectOffset = 0.25f;  // world units, up and right of the block's centre
constexpr const char* kEffectName = "rainbow(Clone)";

void PlaceEffect(engine::Object* fx, engine::Object* cell) {
  fx->SetParent(cell);
  engine::Vec3 p = cell->position();
  fx->SetPosition({p.x + kEffectOffset, p.y + kEffectOffset, p.z});
}

struct PauseFlag {
  bool* flag;
  explicit PauseFlag(bool* f) : flag(f) { *flag = true; }
  ~PauseFlag() { *flag = false; }
  PauseFlag(const PauseFlag&) = delete;
  PauseFlag& operator=(const PauseFlag&) = delete;
};

}  // namespace

bool MapManager::AtRest() const {
  return HasBoard() && !isSettlement && !removing_ && dic_fall.empty() && dic_moveLeft.empty() && !moveToCenter &&
         !moveFromCenter && !rearrangePause_;
}

void MapManager::RefuseProp(const char* key) {
  engine::Log::Infof("{} refused: {}; the prop is handed back", key, HasBoard() ? "the board is settled" : "no board");
  GlobalData* g = GlobalData::Instance();
  g->dic_props[key] = false;
  auto flag = [g](const char* k) {
    auto it = g->dic_props.find(k);
    return it != g->dic_props.end() && it->second;
  };
  auto props = std::make_shared<ArgProps>();
  props->drill = flag("drill");
  props->rainbow = flag("rainbow");
  props->rearrange = flag("rearrange");
  props->revive = flag("revive");
  EventCenter::Instance()->DispatchEvent(EventName::InitProps, nullptr, props);
}

void MapManager::RunPendingProps() {
  if (pendingProps_.empty()) return;
  if (!HasBoard() || isSettlement) {
    auto pending = std::move(pendingProps_);
    pendingProps_.clear();
    for (PropRequest p : pending) RefuseProp(p == PropRequest::Rainbow ? "rainbow" : "rearrange");
    return;
  }
  while (!pendingProps_.empty() && AtRest()) {
    PropRequest p = pendingProps_.front();
    pendingProps_.erase(pendingProps_.begin());
    if (p == PropRequest::Rainbow)
      RainbowRow();
    else
      ShuffleColors();
  }
}

// ---------------------------------------------------------------- rainbow row

void MapManager::Rainbow(engine::Object*, ArgPtr) {
  if (!HasBoard() || isSettlement) {
    RefuseProp("rainbow");
    return;
  }
  if (!AtRest()) {
    pendingProps_.push_back(PropRequest::Rainbow);
    return;
  }
  RainbowRow();
}

void MapManager::RainbowRow() {
  const int first = model_.fieldSize();
  int waiting = 0;
  for (int i = first; i < model_.size(); ++i) waiting += model_.IsLive(i) && SlotCell(i) ? 1 : 0;
  if (waiting > 0) {
    Assets::Scripts::UI::Base::DiagManager::Instance()->ShowConfirm("提示", "彩虹冰块还未完全清除", "确定", nullptr);
    return;
  }
  SetMaskActive(true);
  for (int j = 0; first + j < model_.size(); ++j) {
    const int index = first + j;
    // A removed block swapped up into the extra row gives its slot to the new one.
    if (Cell* old = SlotCell(index)) old->object().Destroy();
    int handle = model_.Place(index, CellColor::rainbow);
    Cell* cell = CreateSingleCell(index, j, curRow, CellColor::rainbow);
    if (!cell) {
      model_.ForgetObject(index);
      continue;
    }
    if (handle >= static_cast<int>(cellObjects_.size())) cellObjects_.resize(static_cast<size_t>(handle) + 1);
    cellObjects_[static_cast<size_t>(handle)] = cell;
    if (auto fx = IOManager::Instance()->LoadUIFeedback("rainbow")) {
      if (engine::Object* o = engine::Instantiate(*fx, &cell->object(), world().resources())) {
        o->SetName(kEffectName);
        PlaceEffect(o, &cell->object());
      }
    }
  }
  engine::Log::Infof("{},{}", curRow, curColumn);
  ReSortMap();
  if (dic_fall.empty() && dic_moveLeft.empty()) SetMaskActive(false);
}

// ---------------------------------------------------------------- hammer

void MapManager::Drill(engine::Object*, ArgPtr) {
  if (!HasBoard() || isSettlement) {
    RefuseProp("drill");
    // The screen showed its hint when the player confirmed; told like a use, it takes it away.
    EventCenter::Instance()->DispatchEvent(EventName::DrillDone);
    return;
  }
  isDrill = true;
}

// ---------------------------------------------------------------- shuffle

void MapManager::Rearrange(engine::Object*, ArgPtr) {
  if (!HasBoard() || isSettlement || model_.size() <= centerCellIndex) {
    RefuseProp("rearrange");
    return;
  }
  if (!AtRest()) {
    pendingProps_.push_back(PropRequest::Rearrange);
    return;
  }
  ShuffleColors();
}

CellColor MapManager::GetRearrangeColor(std::vector<CellColor>& colors) {
  if (colors.empty()) return CellColor::pink;
  int at = engine::Random::Range(0, static_cast<int>(colors.size()));
  CellColor c = colors[static_cast<size_t>(at)];
  colors.erase(colors.begin() + at);
  return c;
}

void MapManager::ShuffleColors() {
  SetMaskActive(true);
  rearrangeCells.clear();
  dic_moveRearrange.clear();
  moveToCenterCount.clear();
  list_moveRearrangeFlag = 0;
  std::vector<CellColor> colors;
  std::vector<int> slots;
  std::deque<engine::Ref<engine::Object>> effects;
  for (int i = 0; i < model_.size(); ++i) {
    Cell* c = SlotCell(i);
    if (!c || !model_.IsLive(i)) continue;
    rearrangeCells.emplace_back(c);
    slots.push_back(i);
    colors.push_back(model_.color(i));
    if (engine::Object* fx = c->object().Find(kEffectName)) effects.emplace_back(fx);
  }
  for (size_t k = 0; k < rearrangeCells.size(); ++k) {
    Cell* c = rearrangeCells[k].get();
    CellColor colour = GetRearrangeColor(colors);
    if (colour == CellColor::rainbow && !effects.empty()) {
      engine::Ref<engine::Object> fx = effects.front();
      effects.pop_front();
      if (engine::Object* o = fx.get()) PlaceEffect(o, &c->object());
    }
    model_.SetColor(slots[k], colour);
    c->color = colour;
    SetCellSprite(c, colour);
    dic_moveRearrange.push_back({c, PlacementOf(c, c->x, c->y), false});
  }
  moveToCenter = true;
  moveFromCenter = false;
  if (auto* audio = AudioManager::Instance()) audio->Play(AudioManager::AudioType::SFX, "item");
}

void MapManager::MoveRearrange() {
  const float dt = world().time().deltaTime;
  if (moveToCenter) {
    for (size_t k = 0; k < rearrangeCells.size(); ++k) {
      const int32_t pos = static_cast<int32_t>(k);
      const bool counted =
          std::find(moveToCenterCount.begin(), moveToCenterCount.end(), pos) != moveToCenterCount.end();
      Cell* c = rearrangeCells[k].get();
      if (!c) {
        // Never touch a block that is gone; it has nothing left to gather.
        if (!counted) moveToCenterCount.push_back(pos);
        continue;
      }
      engine::Vec2& p = c->object().rect().anchoredPosition;
      if (board_motion::Arrived(p, centerCell)) {
        if (!counted) moveToCenterCount.push_back(pos);
      } else {
        p = board_motion::MoveTowards(p, centerCell, engine::Random::Range(minSpeed, maxSpeed) * dt);
        world().MarkDirty();
      }
    }
    if (moveToCenterCount.size() == rearrangeCells.size()) {
      moveToCenter = false;
      rearrangeCells.clear();
      moveToCenterCount.clear();
      StartRoutine(StartMoveFromCenter());
    }
  }
  if (moveFromCenter) {
    StepMotion(dic_moveRearrange, list_moveRearrangeFlag, [this] { return engine::Random::Range(minSpeed, maxSpeed); });
    if (list_moveRearrangeFlag == static_cast<int32_t>(dic_moveRearrange.size())) {
      moveFromCenter = false;
      dic_moveRearrange.clear();
      list_moveRearrangeFlag = 0;
      if (!isSettlement) SetMaskActive(false);
    }
  }
}

engine::Routine MapManager::StartMoveFromCenter() {
  const uint64_t board = boardSerial_;
  PauseFlag pause(&rearrangePause_);
  co_await engine::WaitForSeconds(waitSpace3);
  if (boardSerial_ != board) co_return;  // the board was cleared during the pause
  moveFromCenter = true;
}
