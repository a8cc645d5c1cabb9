// The interface every screen offers to the screen manager.
#pragma once

#include "game/ui/base/UIType.h"

namespace Assets::Scripts::UI::Base {

class UIBasic {
 public:
  virtual ~UIBasic() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Refresh() = 0;
  virtual void GetComponent() = 0;
  virtual void AddEvent() = 0;
  virtual UIType GetUIType() = 0;
};

}  // namespace Assets::Scripts::UI::Base
