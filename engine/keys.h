// Keys, gamepad buttons and the mouse hovering: what the game hears of them beside the pointer.
//
// A key goes first to the game's key handlers (newest first, while their owner is active); one that
// captures the keys (the board while it is the screen on top) gets every key, and what it does not
// use does nothing. Otherwise the keys move a visible focus between the buttons that a tap could
// reach now (visible, interactable, not under a dialog's mask): Tab and Shift+Tab in reading order,
// the arrows to the nearest button that way; Confirm presses the focused button through the real
// pointer routing, so masks and disabled buttons are respected as for a tap. Escape and Back are
// the back action's, not handled here.
//
// The hover is the mouse's place while no button is held. A finger's touch forgets it (a touch
// screen has no hover), and so does the pointer leaving the window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/backend.h"

namespace engine {

class Button;
class Component;
class Object;

using Key = platform::Event::Key;

class KeyInput : public FrameSystem {
 public:
  struct Handler {
    Ref<Component> owner;
    std::function<bool()> captures;  // keys go to this handler alone while it returns true
    std::function<bool(Key)> onKey;  // true: the key was used
  };

  void Press(Key key) { keys_.push_back(key); }
  void Hover(Vec2 px) { hover_ = px; }
  void Leave() { hover_.reset(); }
  const std::optional<Vec2>& hover() const { return hover_; }
  // Whether the last thing the player used was a key (the focus and the board's cursor show then).
  bool keyboardMode() const { return keyboardMode_; }

  void AddHandler(Handler handler) { handlers_.push_back(std::move(handler)); }
  // The focused button while it can take a tap and the keys are not captured; null otherwise.
  Button* focused(World& world) const;
  // Drawn over the focused button, a little larger than it.
  std::shared_ptr<const platform::SvgImage> focusRing;

  void RouteInput(World& world, const std::vector<PointerEvent>& events) override;
  void LatePhase(World& world) override;

 private:
  bool Captured();
  void MoveFocus(World& world, Key key);
  std::vector<Key> keys_;
  std::optional<Vec2> hover_;
  std::vector<Handler> handlers_;
  Ref<Object> focus_;
  bool keyboardMode_ = false;
};

KeyInput& KeysOf(World& world);
// Buttons a tap could press now, in reading order (top to bottom, then left to right).
std::vector<Button*> ReachableButtons(World& world);
// A press and release at `px` through the real routing, at once (output pixels).
void TapAt(World& world, Vec2 px);
// The focus ring over the focused button, last in the draw list.
void DrawKeyFocus(World& world, platform::DrawList& out);

}  // namespace engine
