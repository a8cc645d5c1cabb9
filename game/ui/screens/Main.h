// The main menu: contest, single player, settings, friends and close.
#pragma once

#include "engine/ref.h"
#include "game/core/GameMode.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class Main : public Assets::Scripts::UI::Base::UIBase {
 public:
  // Looked up only while still empty, so the template may assign them ("btn_pvp": "path").
  engine::Ref<engine::Button> btn_pvp;
  engine::Ref<engine::Button> btn_pve;
  engine::Ref<engine::Button> btn_settings;
  engine::Ref<engine::Button> btn_friends;
  engine::Ref<engine::Button> btn_close;
  engine::Ref<engine::Button> btn_records;
  engine::Ref<engine::Button> btn_head;  // "player": the avatar, which opens the avatar choice

  void GetComponent() override;
  void AddEvent() override;
  // Starts the menu's common effect and shows the player's avatar.
  void Refresh() override;
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

  void ShowFX();
  void HideFX();

 private:
  // Both game modes start the same way: the mode, then the in-game screen.
  void StartGame(GameMode mode);
  void ShowPlayerHead();

  engine::Ref<engine::Image> img_head;  // "player/img_head", optional: the avatar chosen at first start
};
