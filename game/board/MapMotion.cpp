// One frame of a wave of blocks flying to their targets, shared by the falls, the column moves and
// the shuffle's spreading: only the speed and what a landing does differ between them.
#include "engine/object.h"
#include "engine/world.h"
#include "game/board/MapManager.h"
#include "game/board/Motion.h"

void MapManager::StepMotion(std::vector<CellMotion>& list, int32_t& arrivedCount, const std::function<float()>& speed,
                            const std::function<void()>& onArrive) {
  const float dt = world().time().deltaTime;
  for (CellMotion& m : list) {
    Cell* c = m.cell.get();
    if (!c) {
      // A block destroyed in flight has nowhere to land: it counts as landed, silently.
      if (!m.arrived) {
        m.arrived = true;
        ++arrivedCount;
      }
      continue;
    }
    engine::Vec2& pos = c->object().rect().anchoredPosition;
    if (m.arrived) continue;
    if (!board_motion::Arrived(pos, m.target)) {
      pos = board_motion::MoveTowards(pos, m.target, speed() * dt);
      world().MarkDirty();
    }
    // Landing is noticed in the frame the block gets there, so the board is free in the very frame
    // its last block comes to rest.
    if (board_motion::Arrived(pos, m.target)) {
      if (onArrive) onArrive();
      m.arrived = true;
      ++arrivedCount;
    }
  }
}
