// The dialog screen base shared by the notice and the question: widgets, texts, closing buttons.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Diag : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_yes;
  engine::Ref<engine::Button> btn_no;  // absent on the notice
  engine::Ref<engine::Text> txt_title;
  engine::Ref<engine::Text> txt_content;
  engine::Ref<engine::Text> txt_yes;
  engine::Ref<engine::Text> txt_right;  // absent with btn_no

  void GetComponent() override;

 protected:
  // Each text is set only when given.
  void SetBaseDetail(const std::optional<std::string>& title, const std::optional<std::string>& content,
                     const std::optional<std::string>& left);
  // Replaces the button's listeners with one that runs `action` (if any) and then closes the dialog.
  void AddBtnEvent(engine::Button* btn, std::function<void()> action);
};
