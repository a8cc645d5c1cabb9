// The bus's event records: one type per kind of event, shared by the dispatcher and every holder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.h"
#include "game/board/CellColor.h"
#include "game/board/CellState.h"
#include "game/core/Style.h"

namespace Assets::Scripts::Event {

// Common base of every record; handlers narrow it with std::dynamic_pointer_cast.
struct EventArgs {
  virtual ~EventArgs() = default;
};

using ArgPtr = std::shared_ptr<EventArgs>;

struct ArgCell : EventArgs {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  CellState state{};
  CellColor color{};
};

struct ArgMap : EventArgs {
  int32_t level = 0;
  int32_t row = 0;
  int32_t column = 0;
  int32_t colorCount = 0;
  int32_t line = 0;
  bool isFirst = false;
};

struct ArgIntSingle : EventArgs {
  int32_t index = 0;
};

struct ArgBreakInfo : EventArgs {
  engine::Vec3 pos;  // world units
  CellColor color{};
};

struct ArgComboInfo : EventArgs {
  int32_t combo = 0;
  int32_t score = 0;
};

struct ArgString : EventArgs {
  std::string str;
};

struct ArgLevelTarget : EventArgs {
  bool show = false;
  int32_t level = 0;
  int32_t score = 0;
};

struct ArgProps : EventArgs {
  bool drill = false;
  bool rainbow = false;
  bool rearrange = false;
  bool revive = false;
};

struct ArgStyle : EventArgs {
  Style style{};
};

}  // namespace Assets::Scripts::Event
