// The question: texts, both captions and the two buttons' actions.
#include "game/ui/screens/DiagSelection.h"

#include "engine/log.h"
#include "engine/text.h"

// Fills the question's texts and gives each button an action that runs before the dialog closes. A
// null callback just closes it, and an omitted title, content or left caption keeps the text
// already there.
void DiagSelection::SetDetail(std::optional<std::string> title, std::optional<std::string> content,
                              std::optional<std::string> left, std::optional<std::string> right,
                              std::function<void()> leftCb, std::function<void()> rightCb) {
  SetBaseDetail(title, content, left);
  if (txt_right)
    txt_right->SetText(right.value_or(""));
  else
    engine::Log::Error("DiagSelection needs img_box/btn_no with a Text child");
  AddBtnEvent(btn_yes.get(), std::move(leftCb));
  AddBtnEvent(btn_no.get(), std::move(rightCb));
}
