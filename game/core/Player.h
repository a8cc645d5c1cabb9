// One seat of the contest: the user ("0") or a simulated opponent.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"

struct Player {
  std::string id;
  std::string headName;
  std::string province;
  bool dead = false;
  int32_t score = 0;
  engine::Ref<engine::Object> go_lose;  // the seat's "lost" marker; empty once the screen is gone
};
