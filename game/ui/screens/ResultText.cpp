// Alive count over the contest's seats, the one-placeholder formatting of the result tips, and the
// single-player mode's shortfall.
#include "game/ui/screens/ResultText.h"

#include <algorithm>
#include <cstdint>

#include "engine/object.h"
#include "engine/store.h"
#include "game/core/GameMode.h"
#include "game/core/GlobalData.h"
#include "game/levels/Records.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/Map.h"

using Assets::Scripts::UI::Base::UIManager;

namespace screens {

// Includes the player's own seat, so a count of opponents takes one off. With no seats, as in the
// single-player mode, it is 0.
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

bool KeepInRecords(bool won) {
  GlobalData* g = GlobalData::Instance();
  engine::Store& store = engine::Prefs();
  // Only the total is kept in this mode; `won` plays no part.
  if (PlayingAlone()) return AddSingleTotal(store, g->totalScore);
  ContestEntry e;
  e.date = TodayForRecords();
  // Widened before adding 1, so the largest curLevel can't overflow.
  e.level = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(g->curLevel) + 1, INT32_MAX));
  // A loser's rank is the number of seats still in, their own included: four left means fourth.
  e.rank = won ? 1 : std::clamp(AlivePlayerCount(), 1, 10);
  e.total = std::max(g->totalScore, 0);
  for (const char* prop : {"drill", "rainbow", "rearrange"}) {
    auto it = g->dic_props.find(prop);
    if (it != g->dic_props.end() && it->second) ++e.props;
  }
  e.won = won;
  return AddContest(store, e).any();
}

std::string FormatTip(std::string_view pattern, std::string_view value) {
  static constexpr std::string_view kArg = "{0}";
  std::string out;
  size_t from = 0;
  // The search goes on in the pattern after each placeholder, so a "{0}" inside the value is not
  // replaced again.
  for (size_t at = pattern.find(kArg); at != std::string_view::npos; at = pattern.find(kArg, from)) {
    out.append(pattern.substr(from, at - from));
    out.append(value);
    from = at + kArg.size();
  }
  out.append(pattern.substr(from));
  return out;
}

}  // namespace screens
