// Pointer routing: the topmost raycast target under the pointer gets the press; the nearest pointer
// handler on it or above receives down, drag, up and — when released over the same handler — click.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/world.h"

namespace engine {

class Component;
class Object;

// Per pointer (mouse or finger): down raycasts and remembers the handler it found, if that handler
// wants the pointer; moves while pressed go to it as drags; up goes to it, then a click if the
// object under the release leads to the same handler and it still wants the pointer. A raycast
// target without a handler above it swallows the event (an input mask); a handler that does not
// want the pointer (a non-interactable button) blocks it without reacting.
class InputRouter : public FrameSystem {
 public:
  void RouteInput(World& world, const std::vector<PointerEvent>& events) override;
  void LatePhase(World& world) override;

  Ref<Object> lastClickTarget;  // the object whose handler received the latest click
  Ref<Object> lastPressTarget;  // the raycast hit of the latest press, handled or swallowed

 private:
  struct Press {
    int pointerId = 0;
    Ref<Component> handler;
  };
  std::vector<Press> presses_;
  std::vector<DrawLayer> scratch_;
};

// Installs the UI's frame systems (input routing, layer scaling) on `world`; calling it again replaces them.
void InstallUiSystems(World& world);
void UninstallUiSystems(World& world);
InputRouter* InputRouterOf(const World& world);  // null when not installed

// The topmost object under `screenPx` (output pixels, y down) with an enabled raycast-target graphic
// that contains the point, inside its masks, under no canvas group that turns raycasts off.
Object* Raycast(World& world, Vec2 screenPx);
// The component implementing PointerHandler that an event on `o` goes to: the first enabled one on
// `o` or its nearest ancestor that has one; null when there is none.
Component* FindPointerHandler(Object* o);

Ref<Object> LastClickTarget(const World& world);
Ref<Object> LastPressTarget(const World& world);

}  // namespace engine
