// Fields every graphic shares: its tint and whether it takes the pointer.
#include "engine/graphic.h"

#include "engine/template.h"

namespace engine {

void Graphic::Load(const nlohmann::json& fields, TemplateContext&) {
  ReadColor(fields, "color", &color);
  ReadBool(fields, "raycastTarget", &raycastTarget);
}

}  // namespace engine
