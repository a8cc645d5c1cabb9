// What the player sees of the board, frame by frame: every shown block under the board root and
// where it is drawn. Used to measure how long the input mask outlasts the last visible movement.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/board/MapManager.h"

namespace mask_delay {

class BoardWatch {
 public:
  explicit BoardWatch(const MapManager& map) : map_(map) { seen_ = Look(); }

  // True when a block was shown, hidden, added, taken away or drawn elsewhere since the last call.
  bool Changed() {
    std::vector<Shown> now = Look();
    const bool changed = now != seen_;
    seen_ = std::move(now);
    return changed;
  }

 private:
  struct Shown {
    const engine::Object* block;
    engine::Vec2 pos;
    bool operator==(const Shown&) const = default;
  };

  std::vector<Shown> Look() const {
    std::vector<Shown> out;
    const engine::Object* root = map_.root_map.get();
    if (!root) return out;
    for (const auto& child : root->children())
      if (child->activeInHierarchy() && !child->destroyRequested())
        out.push_back({child.get(), child->rect().anchoredPosition});
    return out;
  }

  const MapManager& map_;
  std::vector<Shown> seen_;
};

inline constexpr int kStuck = -1;    // the mask was still up after the frame limit
inline constexpr int kSettled = -2;  // the board ended: its mask stays up until the next board

// Steps `step` until the board's input mask is down and returns how many frames the mask outlasted
// the last visible change (kStuck or kSettled instead, see above). The frame in which the call
// starts counts as a change (the tap that started the move).
template <class StepFn>
int FramesMaskOutlastsMovement(const MapManager& map, StepFn step, int limit = 3000) {
  BoardWatch watch(map);
  int frame = 0, lastChange = 0;
  while (map.MaskActive()) {
    if (map.isSettlement) return kSettled;
    if (frame == limit) return kStuck;
    step();
    ++frame;
    if (watch.Changed()) lastChange = frame;
  }
  return frame - lastChange;
}

}  // namespace mask_delay
