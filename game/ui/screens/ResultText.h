// Texts of the result screens: the count of players still in and the tip placeholder.
#pragma once

#include <string>
#include <string_view>

namespace screens {

// Players of the current game whose `dead` is false; the player's own seat is never marked dead.
int AlivePlayerCount();

// `pattern` with every "{0}" replaced by `value`.
std::string FormatTip(std::string_view pattern, std::string_view value);

}  // namespace screens
