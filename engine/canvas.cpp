// UI layer fields and the scale rule (fixed factor, or the screen height against a reference).
#include "engine/canvas.h"

#include <algorithm>

#include "engine/template.h"

namespace engine {

void Canvas::Load(const nlohmann::json& fields, TemplateContext&) {
  ReadFloat(fields, "scaleFactor", &scaleFactor);
  ReadInt(fields, "sortOrder", &sortOrder);
  ReadBool(fields, "matchHeight", &matchHeight);
  ReadFloat(fields, "referenceHeight", &referenceHeight);
}

float Canvas::EffectiveScale(int screenHeight) const {
  // A zero scale would make the layer infinitely large and every hit test divide by zero.
  constexpr float kMinScale = 1e-3f;
  if (matchHeight && referenceHeight > 0 && screenHeight > 0)
    return std::max(kMinScale, static_cast<float>(screenHeight) / referenceHeight);
  return std::max(kMinScale, scaleFactor);
}

}  // namespace engine
