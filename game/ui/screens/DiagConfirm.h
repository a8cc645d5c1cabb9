// The one-button notice.
#pragma once

#include "game/ui/screens/Diag.h"

// A dialog whose SetDetail fills the texts and sets what runs before closing.
class DiagConfirm : public Diag {
 public:
  void SetDetail(std::optional<std::string> title, std::optional<std::string> content, std::optional<std::string> left,
                 std::function<void()> cb);
};
