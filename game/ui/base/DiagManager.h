// Dialog coordinator: shows the notice or the question with texts and actions, over everything.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/ref.h"
#include "game/core/Singleton.h"

class DiagConfirm;
class DiagSelection;

namespace Assets::Scripts::UI::Base {

// A string left out (std::nullopt) keeps the label's current text; an action left out (nullptr)
// makes its button only close the dialog.
class DiagManager : public Singleton<DiagManager> {
 public:
  engine::Ref<DiagConfirm> diagConfirm;
  engine::Ref<DiagSelection> diagSelection;

  void ShowConfirm(std::optional<std::string> title, std::optional<std::string> content,
                   std::optional<std::string> left, std::function<void()> leftCb);
  void ShowSelection(std::optional<std::string> title, std::optional<std::string> content,
                     std::optional<std::string> left, std::optional<std::string> right, std::function<void()> leftCb,
                     std::function<void()> rightCb);

 private:
  friend class Singleton<DiagManager>;
  DiagManager() = default;
};

}  // namespace Assets::Scripts::UI::Base
