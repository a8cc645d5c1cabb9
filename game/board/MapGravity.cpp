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
  for (const BoardMotion& m : falls_) dic_fall.push_back(targetOf(m));
  for (const BoardMotion& m : moves_) dic_moveLeft.push_back(targetOf(m));
}

void MapManager::MoveFall() {
  const float dt = world().time().deltaTime;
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
  }
  if (!startLeft) return;
  if (dic_moveLeft.empty()) {
    startLeft = false;
    DropMaskIfIdle();
    return;
  }
  nullCount = 0;
  dic_moveLeftFlag = 0;
  for (CellMotion& m : dic_moveLeft) {
    m.arrived = false;
    Cell* c = m.cell.get();
    if (!c) {
      ++nullCount;
      continue;
    }
    engine::Vec2& pos = c->object().rect().anchoredPosition;
    if (board_motion::Arrived(pos, m.target)) {
      m.arrived = true;
      ++dic_moveLeftFlag;
    } else {
      pos = board_motion::MoveTowards(pos, m.target, kCloseSpeed * dt);
      world().MarkDirty();
    }
  }
  if (dic_moveLeftFlag + nullCount == static_cast<int32_t>(dic_moveLeft.size())) {
    // The wave is over: no flag of it may outlive it and drop the mask over the next motion.
    dic_moveLeft.clear();
    dic_moveLeftFlag = 0;
    startLeft = false;
    DropMaskIfIdle();
  }
}
