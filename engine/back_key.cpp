// Back key: find the uppermost screen that says what Esc means, and press its button like a tap.
#include "engine/back_key.h"

#include <vector>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

namespace {

// In draw order, as the draw walk goes: a world-space layer leaves the UI layers below it to
// their own turn.
void LastIn(Object& o, bool worldLayer, BackKey** last) {
  if (!o.activeSelf()) return;
  if (auto* key = o.GetComponent<BackKey>(); key && key->enabled() && !key->destroyRequested()) *last = key;
  for (auto& child : o.children())
    if (!(worldLayer && child->GetComponent<Canvas>())) LastIn(*child, worldLayer, last);
}

}  // namespace

Object* BackKey::Target() const {
  if (button.empty()) return nullptr;
  Object* o = object().Find(button);
  if (!o || !o->activeInHierarchy()) return nullptr;
  auto* b = o->GetComponent<Button>();
  return b && b->interactable && b->enabled() ? o : nullptr;
}

void BackKey::Load(const nlohmann::json& fields, TemplateContext&) {
  ReadString(fields, "button", &button);
}

BackKey* UppermostBackKey(World& world) {
  std::vector<DrawLayer> layers;
  CollectLayers(world, layers);
  BackKey* last = nullptr;
  for (const DrawLayer& layer : layers) LastIn(*layer.root, layer.worldSpace, &last);
  return last;
}

Object* PressBack(World& world) {
  BackKey* key = UppermostBackKey(world);
  Object* target = key ? key->Target() : nullptr;
  if (!target) return nullptr;
  const Vec2 c = ScreenCenter(*target);
  world.QueuePointer({PointerEvent::Type::Down, c, 0});
  world.QueuePointer({PointerEvent::Type::Up, c, 0});
  return target;
}

}  // namespace engine
