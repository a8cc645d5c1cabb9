// Canvas group: fades a subtree and can make it ignore the pointer or stop its widgets reacting.
#pragma once

#include "engine/component.h"

namespace engine {

class Object;

class CanvasGroup : public Component {
 public:
  float alpha = 1;             // multiplies the alpha of everything below; 0 skips drawing the subtree
  bool blocksRaycasts = true;  // false: the subtree is invisible to the pointer
  bool interactable = true;    // false: buttons, sliders and toggles below do not react (they still block)
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;
};

// False when an enabled canvas group on `o` or above it turns interaction off.
bool GroupsAllowInteraction(const Object& o);

}  // namespace engine
