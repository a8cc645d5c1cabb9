// Raycast in reverse draw order and the press/drag/release/click routing of every pointer.
#include "engine/input.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/canvas_group.h"
#include "engine/graphic.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui_kind.h"

namespace engine {

namespace {

// Systems by world; a world has no teardown hook, so InstallUiSystems on a new world at the same
// address simply replaces a stale entry.
std::map<const World*, std::unique_ptr<InputRouter>>& Routers() {
  static std::map<const World*, std::unique_ptr<InputRouter>> routers;
  return routers;
}

bool ClipContains(const Rect& r, Vec2 p) {
  return r.w > 0 && r.h > 0 && r.Contains(p);
}

// Reverse of the draw walk's pre-order: later siblings (drawn above) first, children before their
// parent. `p` is the placement of `o`.
Object* HitTree(Object& o, const Placement& p, const NodeInfo& info, bool worldLayer, Vec2 pt) {
  if (!info.blocksRaycasts) return nullptr;
  // The placement's clip already includes this object's own mask; nothing below can be hit outside it.
  if (p.clip && !ClipContains(*p.clip, pt)) return nullptr;
  const auto& kids = o.children();
  for (size_t i = kids.size(); i-- > 0;) {
    Object& child = *kids[i];
    if (!child.activeSelf()) continue;
    NodeInfo ci = ScanNode(child);
    if (worldLayer && ci.canvas) continue;  // a UI layer of its own
    if (Object* hit = HitTree(child, ChildPlacement(child, p, ci), ci, worldLayer, pt)) return hit;
  }
  if (!info.graphics) return nullptr;
  Affine inv;
  if (!p.toScreen.Invert(&inv)) return nullptr;
  Vec2 local = inv.Apply(pt);
  for (auto& c : o.components()) {
    if (!(UiKindOf(*c) & kUiGraphic) || !c->enabled() || c->destroyRequested()) continue;
    const auto& g = static_cast<const Graphic&>(*c);
    if (g.raycastTarget && g.HitTest(local, p.local)) return &o;
  }
  return nullptr;
}

PointerHandler* AsHandler(Component* c) {
  return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

}  // namespace

Object* Raycast(World& world, Vec2 screenPx) {
  static std::vector<DrawLayer> layers;  // one thread; reused so a tap does not allocate
  CollectLayers(world, layers);
  for (size_t i = layers.size(); i-- > 0;) {
    const DrawLayer& layer = layers[i];
    if (!layer.blocksRaycasts) continue;
    Placement p = LayerRootPlacement(*layer.root, layer.alphaAbove);
    if (Object* hit = HitTree(*layer.root, p, ScanNode(*layer.root), layer.worldSpace, screenPx)) return hit;
  }
  return nullptr;
}

Component* FindPointerHandler(Object* o) {
  for (Object* cur = o; cur; cur = cur->parent()) {
    for (auto& c : cur->components())
      if ((UiKindOf(*c) & kUiPointerHandler) && !c->destroyRequested() && c->isActiveAndEnabled()) return c.get();
  }
  return nullptr;
}

void InputRouter::RouteInput(World& world, const std::vector<PointerEvent>& events) {
  for (const PointerEvent& e : events) {
    PointerEventData data{e.position, e.pointerId};
    auto press =
        std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == e.pointerId; });
    switch (e.type) {
      case PointerEvent::Type::Down: {
        // A down without its up (a lost event) starts over.
        if (press != presses_.end()) presses_.erase(press);
        Object* hit = Raycast(world, e.position);
        lastPressTarget = hit;
        Component* h = FindPointerHandler(hit);
        PointerHandler* ph = AsHandler(h);
        if (!ph || !ph->WantsPointer()) break;  // swallowed or blocked
        presses_.push_back({e.pointerId, h});
        ph->OnPointerDown(data);
        break;
      }
      case PointerEvent::Type::Move: {
        if (press == presses_.end()) break;
        Component* h = press->handler.get();
        if (h && h->isActiveAndEnabled()) AsHandler(h)->OnDrag(data);
        break;
      }
      case PointerEvent::Type::Up: {
        if (press == presses_.end()) break;
        Ref<Component> handler = press->handler;
        presses_.erase(press);
        Component* h = handler.get();
        if (!h || !h->isActiveAndEnabled()) break;  // hidden or destroyed while held: no click
        PointerHandler* ph = AsHandler(h);
        ph->OnPointerUp(data);
        if (!handler || !h->isActiveAndEnabled()) break;
        Object* hit = Raycast(world, e.position);
        if (FindPointerHandler(hit) != h || !ph->WantsPointer()) break;
        lastClickTarget = &h->object();
        ph->OnPointerClick(data);
        break;
      }
    }
  }
}

void InputRouter::LatePhase(World& world) {
  // Keeps matchHeight layers' scaleFactor current for game code even on frames that are not drawn.
  CollectLayers(world, scratch_);
}

void InstallUiSystems(World& world) {
  auto& routers = Routers();
  if (auto it = routers.find(&world); it != routers.end()) {
    world.RemoveSystem(it->second.get());
    routers.erase(it);
  }
  auto router = std::make_unique<InputRouter>();
  world.AddSystem(router.get());
  routers[&world] = std::move(router);
}

void UninstallUiSystems(World& world) {
  auto& routers = Routers();
  if (auto it = routers.find(&world); it != routers.end()) {
    world.RemoveSystem(it->second.get());
    routers.erase(it);
  }
}

InputRouter* InputRouterOf(const World& world) {
  auto& routers = Routers();
  auto it = routers.find(&world);
  return it == routers.end() ? nullptr : it->second.get();
}

Ref<Object> LastClickTarget(const World& world) {
  InputRouter* r = InputRouterOf(world);
  return r ? r->lastClickTarget : Ref<Object>();
}

Ref<Object> LastPressTarget(const World& world) {
  InputRouter* r = InputRouterOf(world);
  return r ? r->lastPressTarget : Ref<Object>();
}

}  // namespace engine
