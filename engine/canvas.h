// UI layers: a canvas on a root object lays its subtree out in layout units scaled to the screen.
#pragma once

#include "engine/component.h"

namespace engine {

class Canvas : public Component {
 public:
  // Pixels per layout unit. The game sets it for its normal layer; with matchHeight the engine keeps
  // it at screen height / referenceHeight every frame (the top layer's rule).
  float scaleFactor = 1;
  int sortOrder = 0;  // lower draws first; world-space objects draw at kWorldSortOrder
  bool matchHeight = false;
  float referenceHeight = 2560;
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;
  // The scale the layer is laid out with on a screen `screenHeight` pixels tall (never 0 or negative).
  float EffectiveScale(int screenHeight) const;
};

constexpr int kWorldSortOrder = 50;

}  // namespace engine
