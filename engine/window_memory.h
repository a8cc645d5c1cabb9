// The desktop window's place, size and full screen, kept in the store from one start to the next.
#pragma once

#include <optional>

#include "platform/backend.h"

namespace engine {

class Store;

// None when nothing was kept yet or what was kept is not a window (a size below the smallest
// window, say): the window then opens at its default size.
std::optional<platform::WindowPlacement> RememberedPlacement(const Store& store);
// Writes only what changed, so a start and an exit without moving the window write nothing.
void RememberPlacement(Store& store, const platform::WindowPlacement& placement);

}  // namespace engine
