// The two-button question.
#pragma once

#include "game/ui/screens/Diag.h"

class DiagSelection : public Diag {
 public:
  // `right` left out gives an empty right caption.
  void SetDetail(std::optional<std::string> title, std::optional<std::string> content, std::optional<std::string> left,
                 std::optional<std::string> right, std::function<void()> leftCb, std::function<void()> rightCb);
};
