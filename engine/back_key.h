// Esc and the phone's back key: each screen names the one button they press, or none at all.
#pragma once

#include <string>

#include "engine/component.h"

namespace engine {

class Object;
class World;

// On a screen's root object. The uppermost screen that carries one decides what the key does, so
// a screen below is never reached through it: a dialog without a safe way back (an offer whose
// only other answer gives something up) names no button and the key does nothing there.
class BackKey : public Component {
 public:
  std::string button;  // path below this object; empty: the key does nothing on this screen

  // The button the key would press now: active and interactable, or null.
  Object* Target() const;

  // {"button": "img_box/btn_no"}
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;
};

// The enabled BackKey on an active object drawn last (UI layers by sort order, then scene order).
BackKey* UppermostBackKey(World& world);

// Presses the uppermost screen's back button through the real input routing (a press and release at
// its centre, routed in the next frame), so masks and disabled buttons count as for a tap. Returns
// the button pressed, or null when the key does nothing.
Object* PressBack(World& world);

}  // namespace engine
