// Gravity and column compaction: the re-sort (at once, on the model) and the motion that follows it
// on screen, falls first at 1600 units/s, then sideways moves at 1000 units/s; the mask drops at rest.
#include "engine/object.h"
#include "engine/world.h"
#include "game/board/MapManager.h"
#include "game/board/Motion.h"
#include "game/media/AudioManager.h"

namespace {

constexpr float kFallSpeed = 1600;
constexpr float kCloseSpeed = 1000;
constexpr int kFallSoundsPerWave = 3;

}  // namespace

void MapManager::ReSortMap() {
  dic_fall.clear();
  dic_fallFlag = 0;
  dic_moveLeft.clear();
  dic_moveLeftFlag = 0;
  // A new wave starts from the falling phase: a closing flag left over from the previous wave
  // would otherwise run the sideways moves during the falls, and the two would pull blocks apart.
  startLeft = false;
  if (!model_.exists()) return;
  model_.Resort(&falls_, &moves_);
  for (int i = 0; i < model_.size(); ++i) SyncCell(i);
  auto targetOf = [this](const BoardMotion& m) {
    Cell* c = m.cell >= 0 && m.cell < static_cast<int>(cellObjects_.size())
                  ? cellObjects_[static_cast<size_t>(m.cell)].get()
                  : nullptr;
    XY p = model_.Coord(m.slot);
    return CellMotion{c, PlacementOf(c, p.x, p.y), false};
  };
  // Removed blocks travel with their columns too, but they are hidden: they take their new places
  // at once, so that no wave ever waits for a block the player cannot see.
  auto add = [](std::vector<CellMotion>& list, CellMotion m) {
    Cell* c = m.cell.get();
    if (c && c->state == CellState::dead)
      c->object().rect().anchoredPosition = m.target;
    else
      list.push_back(m);
  };
  for (const BoardMotion& m : falls_) add(dic_fall, targetOf(m));
  for (const BoardMotion& m : moves_) add(dic_moveLeft, targetOf(m));
}

void MapManager::MoveFall() {
  bool landedNow = false;
  if (!dic_fall.empty()) {
    StepMotion(
        dic_fall, dic_fallFlag, [] { return kFallSpeed; },
        [this] {
          if (fallSfx >= kFallSoundsPerWave) return;
          ++fallSfx;
          if (auto* audio = AudioManager::Instance()) audio->PlayFallSfx(0.01f);
        });
  } else {
    if (!dic_moveLeft.empty()) startLeft = true;
    fallSfx = 0;
  }
  if (dic_fallFlag != 0 && dic_fallFlag == static_cast<int32_t>(dic_fall.size())) {
    dic_fall.clear();
    dic_fallFlag = 0;
    startLeft = true;
    landedNow = true;
  }
  if (!startLeft) return;
  if (dic_moveLeft.empty()) {
    if (!isSettlement) SetMaskActive(false);
    startLeft = false;
    return;
  }
  // A block that has just landed shows where it landed for one frame before it slides sideways.
  if (landedNow) return;
  // A block whose object is gone counts as arrived (nullCount says how many there are).
  nullCount = 0;
  for (const CellMotion& m : dic_moveLeft) nullCount += m.cell ? 0 : 1;
  StepMotion(dic_moveLeft, dic_moveLeftFlag, [] { return kCloseSpeed; });
  if (dic_moveLeftFlag == static_cast<int32_t>(dic_moveLeft.size())) {
    dic_moveLeft.clear();
    dic_moveLeftFlag = 0;
    // Left set, the flag would hide the mask once more in the next frame, over a shuffle that
    // started in between.
    startLeft = false;
    if (!isSettlement) SetMaskActive(false);
  }
}
