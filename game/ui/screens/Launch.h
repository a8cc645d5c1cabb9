// The launch screen: the version, the way into the main menu, and the avatar choice on first start.
#pragma once

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Launch : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_goMain;
  engine::Ref<engine::Text> txt_version;

  void GetComponent() override;
  void AddEvent() override;
  // The version, then the avatar test.
  void Refresh() override;

  // Without a stored avatar the avatar screen comes first; with one, it becomes the player's.
  void SelectHead();
};
