// Dialog base: widget look-ups and the one-listener-per-use buttons.
#include "game/ui/screens/Diag.h"

#include "engine/button.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/text.h"

namespace {
// Finds a dialog's widgets by fixed paths below its object, fills in the texts and wires its
// buttons to close it. GetComponent must run before SetBaseDetail and AddBtnEvent, which skip
// widgets that were not found.
template <class T>
T* At(engine::Object& root, const char* path) {
  engine::Object* o = root.Find(path);
  return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

void Diag::GetComponent() {
  engine::Object& self = object();
  btn_yes = At<engine::Button>(self, "img_box/btn_yes");
  txt_title = At<engine::Text>(self, "img_box/txt_title");
  txt_content = At<engine::Text>(self, "img_box/txt_content");
  txt_yes = At<engine::Text>(self, "img_box/btn_yes/Text");
  // The second button is optional: without it btn_no and txt_right stay null and no error is
  // logged.
  if (self.Find("img_box/btn_no")) {
    btn_no = At<engine::Button>(self, "img_box/btn_no");
    txt_right = At<engine::Text>(self, "img_box/btn_no/Text");
  }
  if (!btn_yes || !txt_title || !txt_content || !txt_yes)
    engine::Log::Error("dialog '" + self.name() +
                       "' lacks img_box/btn_yes (with Text), img_box/txt_title or img_box/txt_content");
}

void Diag::SetBaseDetail(const std::optional<std::string>& title, const std::optional<std::string>& content,
                         const std::optional<std::string>& left) {
  if (title && txt_title) txt_title->SetText(*title);
  if (content && txt_content) txt_content->SetText(*content);
  if (left && txt_yes) txt_yes->SetText(*left);
}

void Diag::AddBtnEvent(engine::Button* btn, std::function<void()> action) {
  if (!btn) return;
  // A dialog object can be shown again with other actions; without this, callbacks from earlier
  // uses would run too.
  btn->RemoveAllListeners();
  btn->AddListener([this, action = std::move(action)] {
    // The action runs before the dialog starts to hide.
    if (action) action();
    Hide();
  });
}
