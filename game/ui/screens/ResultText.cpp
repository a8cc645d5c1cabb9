// Alive count over the contest's seats, the one-placeholder formatting of the result tips, and the
// single-player mode's shortfall.
#include "game/ui/screens/ResultText.h"

#include <algorithm>

#include "engine/object.h"
#include "game/core/GameMode.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/Map.h"

using Assets::Scripts::UI::Base::UIManager;

namespace screens {

int AlivePlayerCount() {
  int alive = 0;
  for (const auto& [id, player] : GlobalData::Instance()->dic_player)
    if (!player.dead) ++alive;
  return alive;
}

bool PlayingAlone() {
  return GlobalData::Instance()->curGameMode == GameMode::PVE;
}

std::optional<int> PointsShortOfTheLine() {
  UIManager* ui = UIManager::Instance();
  engine::Object* root = ui ? ui->TryGetUI("Map") : nullptr;
  const Map* map = root ? root->GetComponent<Map>() : nullptr;
  if (!map) return std::nullopt;
  return std::max(map->curLine - GlobalData::Instance()->totalScore, 0);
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
