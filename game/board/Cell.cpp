// One ice block on the board: the click on its button becomes the bus event WipeOut.
#include "game/board/Cell.h"

#include <memory>

#include "engine/button.h"
#include "engine/object.h"
#include "game/core/EventCenter.h"

using namespace Assets::Scripts::Event;

void Cell::Start() {
  auto* button = object().GetComponent<engine::Button>();
  if (!button) return;  // a block without a button cannot be tapped; the template has one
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
