// Alive count over the contest's seats and the one-placeholder formatting of the result tips.
#include "game/ui/screens/ResultText.h"

#include "game/core/GlobalData.h"

namespace screens {

int AlivePlayerCount() {
  int alive = 0;
  for (const auto& [id, player] : GlobalData::Instance()->dic_player)
    if (!player.dead) ++alive;
  return alive;
}

std::string FormatTip(std::string_view pattern, std::string_view value) {
  static constexpr std::string_view kArg = "{0}";
  std::string out;
  size_t from = 0;
  for (size_t at = pattern.find(kArg); at != std::string_view::npos; at = pattern.find(kArg, from)) {
    out.append(pattern.substr(from, at - from));
    out.append(value);
    from = at + kArg.size();
  }
  out.append(pattern.substr(from));
  return out;
}

}  // namespace screens
