// The notice: texts and the closing action of its one button.
#include "game/ui/screens/DiagConfirm.h"

void DiagConfirm::SetDetail(std::optional<std::string> title, std::optional<std::string> content,
                            std::optional<std::string> left, std::function<void()> cb) {
  SetBaseDetail(title, content, left);
  AddBtnEvent(btn_yes.get(), std::move(cb));
  AddBtnEvent(btn_no.get(), nullptr);
}
