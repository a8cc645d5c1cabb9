// One ice block on the board: the click on its button becomes the bus event WipeOut.
#include "game/board/Cell.h"

#include <memory>

#include "engine/button.h"
#include "engine/object.h"
#include "game/core/EventCenter.h"

using namespace Assets::Scripts::Event;

// Wired as soon as the block exists, not on its first frame: a board built during a frame is
// tappable in the very next input pass, which runs before any new component's Start.
void Cell::Awake() {
  Wire();
}

// A block whose button was added after it (not the template's order) is wired here instead.
void Cell::Start() {
  Wire();
}

void Cell::Wire() {
  if (wired_) return;
  auto* button = object().GetComponent<engine::Button>();
  if (!button) return;  // a block without a button cannot be tapped; the template has one
  wired_ = true;
  engine::Ref<Cell> self(this);
  button->AddListener([self] {
    if (Cell* c = self.get()) c->Tapped();
  });
}

void Cell::Tapped() {
  auto arg = std::make_shared<ArgCell>();
  arg->id = id;
  arg->x = x;
  arg->y = y;
  arg->state = state;
  arg->color = color;
  EventCenter::Instance()->DispatchEvent(EventName::WipeOut, &object(), arg);
}
