// Registers the particle feedback and the theme component by type name for the start scene.
#include "game/media/register_effects.h"

#include "engine/registry.h"
#include "game/media/Feedback.h"
#include "game/media/StyleManager.h"

void RegisterEffectComponents() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<Feedback>("Feedback");
  r.Register<StyleManager>("StyleManager");
}
