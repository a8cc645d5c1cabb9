// Dialog coordinator: show the dialog screen first, then fill it in the same call.
#include "game/ui/base/DiagManager.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/DiagConfirm.h"
#include "game/ui/screens/DiagSelection.h"

namespace Assets::Scripts::UI::Base {

namespace {
// Opens a dialog screen through the UIManager, then hands it its texts and button actions. Both
// entry points take the same path: show the screen by name, look up its script with FindShown if
// no reference is held yet, and pass the arguments to SetDetail. Showing comes first because the
// lookup goes through the world's active objects.
template <class T>
T* FindShown(const char* name) {
  engine::World* world = engine::World::Current();
  engine::Object* o = world ? world->FindActive(name) : nullptr;
  return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

void DiagManager::ShowConfirm(std::optional<std::string> title, std::optional<std::string> content,
                              std::optional<std::string> left, std::function<void()> leftCb) {
  if (UIManager* manager = UIManager::Instance()) manager->Show("DiagConfirm", nullptr);
  // The lookup runs only while the reference is empty; otherwise the script found by an earlier
  // call is filled again.
  if (!diagConfirm) diagConfirm = FindShown<DiagConfirm>("DiagConfirm");
  DiagConfirm* diag = diagConfirm.get();
  if (!diag) {
    engine::Log::Error("DiagManager: no shown DiagConfirm screen; check Data/UIInfo and Prefab/ui/DiagConfirm");
    return;
  }
  diag->SetDetail(std::move(title), std::move(content), std::move(left), std::move(leftCb));
}

void DiagManager::ShowSelection(std::optional<std::string> title, std::optional<std::string> content,
                                std::optional<std::string> left, std::optional<std::string> right,
                                std::function<void()> leftCb, std::function<void()> rightCb) {
  if (UIManager* manager = UIManager::Instance()) manager->Show("DiagSelection", nullptr);
  if (!diagSelection) diagSelection = FindShown<DiagSelection>("DiagSelection");
  DiagSelection* diag = diagSelection.get();
  // On this path the texts and both callbacks are dropped without being called, so a caller gets
  // only the log line and no answer.
  if (!diag) {
    engine::Log::Error("DiagManager: no shown DiagSelection screen; check Data/UIInfo and Prefab/ui/DiagSelection");
    return;
  }
  diag->SetDetail(std::move(title), std::move(content), std::move(left), std::move(right), std::move(leftCb),
                  std::move(rightCb));
}

}  // namespace Assets::Scripts::UI::Base
