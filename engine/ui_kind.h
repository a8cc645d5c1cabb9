// Which UI roles a component plays (draws, groups, masks, is a canvas, takes the pointer), looked up
// once per dynamic type so the draw walk and the raycast need no dynamic_cast per object and frame.
#pragma once

#include <cstdint>

namespace engine {

class Component;

enum UiKind : uint8_t {
  kUiGraphic = 1,
  kUiCanvasGroup = 2,
  kUiRectMask = 4,
  kUiCanvas = 8,
  kUiPointerHandler = 16,
};

uint8_t UiKindOf(const Component& c);

}  // namespace engine
