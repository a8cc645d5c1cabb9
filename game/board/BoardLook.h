// The board for a player without a touch screen: the look before the tap (the group under the mouse
// glows and shows its points) and play by keys or gamepad (a cursor over the blocks, Confirm taps
// the block under it, the number keys press the props in the order the screen shows them).
//
// Both only while the board is the screen on top and at rest: never during motion (the input mask
// is up) or under a dialog. A touch screen never hovers, so there a tap breaks at once as before.
// The overlays change only when the group under the pointer or the cursor changes, so a still
// pointer costs no drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/keys.h"
#include "engine/ref.h"

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine
class MapManager;

class BoardLook : public engine::Component {
 public:
  // The prop buttons the keys 1, 2, 3 press, left to right as the in-game screen lays them out.
  static constexpr const char* kPropButtons[3] = {"img_props/btn_rainbow", "img_props/btn_drill",
                                                  "img_props/btn_rearrange"};

  // The board takes the keys: its screen is up, on top, and nothing covers the board.
  bool BoardLive() const;
  // What is shown now, for the driver and tests.
  struct Shown {
    std::vector<int16_t> group;  // slots that glow, in slot order
    int points = 0;              // shown over the group; 0 when nothing glows
    bool cursor = false;
    int cursorX = 0, cursorY = 0;
  };
  const Shown& shown() const { return shown_; }
  bool OnKey(engine::Key key);

 protected:
  void Awake() override;
  void Update() override;

 private:
  MapManager* Board() const;
  engine::Object* Screen() const;  // the in-game screen's root, above the board root
  void EnsureOverlays(engine::Object* root);
  void Show(const Shown& next);
  int HoveredSlot() const;
  void ClampCursor();

  engine::Ref<MapManager> board_;
  engine::Ref<engine::Object> root_;  // the board root the overlays sit under
  std::vector<engine::Ref<engine::Object>> glows_;
  engine::Ref<engine::Object> cursor_;
  engine::Ref<engine::Object> label_;
  engine::Ref<engine::Text> labelText_;
  std::shared_ptr<const platform::SvgImage> glowSprite_, cursorSprite_;
  int cursorX_ = 2, cursorY_ = 4;
  Shown shown_;
  std::vector<int16_t> scratch_;
};
