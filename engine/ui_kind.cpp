// Per-type memo of UI roles: a small open-addressing table keyed by the dynamic type's type_info.
#include "engine/ui_kind.h"

#include <array>
#include <functional>
#include <typeinfo>

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/graphic.h"
#include "engine/rect_mask.h"

namespace engine {

namespace {

uint8_t ComputeKind(const Component& c) {
  uint8_t k = 0;
  if (dynamic_cast<const Graphic*>(&c)) k |= kUiGraphic;
  if (dynamic_cast<const CanvasGroup*>(&c)) k |= kUiCanvasGroup;
  if (dynamic_cast<const RectMask*>(&c)) k |= kUiRectMask;
  if (dynamic_cast<const Canvas*>(&c)) k |= kUiCanvas;
  if (dynamic_cast<const PointerHandler*>(&c)) k |= kUiPointerHandler;
  return k;
}

struct Slot {
  const std::type_info* type = nullptr;
  uint8_t kind = 0;
};

// The engine runs on one thread; a game has a few dozen component types, so 256 slots never fill.
constexpr size_t kSlots = 256;
std::array<Slot, kSlots> g_slots;

}  // namespace

uint8_t UiKindOf(const Component& c) {
  const std::type_info* t = &typeid(c);
  size_t h = std::hash<const void*>()(t);
  h ^= h >> 7;
  for (size_t i = 0; i < kSlots; ++i) {
    Slot& s = g_slots[(h + i) & (kSlots - 1)];
    if (s.type == t) return s.kind;
    if (!s.type) {
      s.type = t;
      s.kind = ComputeKind(c);
      return s.kind;
    }
  }
  return ComputeKind(c);  // table full: still right, only slower
}

}  // namespace engine
