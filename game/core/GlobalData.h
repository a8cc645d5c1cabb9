// The run-wide game state shared by the board, the level logic, the contest and the screens.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/core/GameMode.h"
#include "game/core/OrderedMap.h"
#include "game/core/Player.h"
#include "game/core/Singleton.h"

class GlobalData : public Singleton<GlobalData> {
 public:
  int32_t totalScore = 0;
  int32_t curLevelScore = 0;
  int32_t id = 0;
  std::string username;
  int32_t curLevel = 0;
  GameMode curGameMode = GameMode::PVP;
  OrderedMap<std::string, Player> dic_player;  // by Player::id, in seating order
  int32_t alivePlayerCount = 0;
  std::string playerId;
  std::map<std::string, bool> dic_props;  // "drill", "rainbow", "rearrange", "revive": true = used
  std::string str_head;

 private:
  friend class Singleton<GlobalData>;
  GlobalData() = default;
};
