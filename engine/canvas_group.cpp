// Canvas group fields and the interaction test the widgets share.
#include "engine/canvas_group.h"

#include "engine/object.h"
#include "engine/template.h"
#include "engine/ui_kind.h"

namespace engine {

// Reads a canvas group's template fields and answers whether the groups on an object and its
// ancestors let it react to input.
void CanvasGroup::Load(const nlohmann::json& fields, TemplateContext&) {
  ReadFloat(fields, "alpha", &alpha);
  ReadBool(fields, "blocksRaycasts", &blocksRaycasts);
  ReadBool(fields, "interactable", &interactable);
}

bool GroupsAllowInteraction(const Object& o) {
  for (const Object* cur = &o; cur; cur = cur->parent()) {
    for (auto& c : cur->components()) {
      // The kind flag must be tested before the static_cast below, which is valid only for a
      // canvas group.
      if (!(UiKindOf(*c) & kUiCanvasGroup) || !c->enabled() || c->destroyRequested()) continue;
      if (!static_cast<const CanvasGroup&>(*c).interactable) return false;
    }
  }
  return true;
}

}  // namespace engine
