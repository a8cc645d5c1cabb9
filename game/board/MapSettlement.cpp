// End of board and settlement: the end test, the clearance bonus, defeat, the elimination draw, and
// the next-level sequence that takes the board down block by block.
#include <algorithm>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "game/board/MapManager.h"
#include "game/core/EventCenter.h"
#include "game/core/GameMode.h"
#include "game/core/GlobalData.h"
#include "game/media/AudioManager.h"
#include "game/ui/base/UIManager.h"

using namespace Assets::Scripts::Event;
using Assets::Scripts::UI::Base::UIManager;

namespace {
constexpr int32_t kClearanceBonus = 3000;

void ShowScreen(const char* name) {
  if (auto* ui = UIManager::Instance()) ui->Show(name, nullptr);
}
}  // namespace

bool MapManager::CheckEnd() const {
  return model_.AtEnd();
}

void MapManager::Settlement() {
  isSettlement = true;
  GlobalData* g = GlobalData::Instance();
  if (model_.LiveCount() == 0) {
    g->totalScore += kClearanceBonus;
    g->curLevelScore += kClearanceBonus;
  }
  RefreshUI();

  if (g->totalScore < line) {
    engine::Log::Info("Defeat");
    ClearData();
    auto revive = g->dic_props.find("revive");
    ShowScreen(revive != g->dic_props.end() && revive->second ? "Defeat" : "Revive");
    return;
  }

  // Alone there is nobody to draw out and no last survivor to crown: a passed line leads on.
  if (g->curGameMode == GameMode::PVE) {
    StartRoutine(Next());
    return;
  }

  int survivors = 0;
  int out = 0;
  AudioManager* audio = AudioManager::Instance();
  for (auto& [key, player] : g->dic_player) {
    if (player.id == g->playerId || player.dead) continue;
    if (RandomOut(curLevel) == 1) {
      ++survivors;
      continue;
    }
    player.dead = true;
    if (engine::Object* marker = player.go_lose.get()) marker->SetActive(true);
    if (audio) audio->PlayKill(1, 0.01f);
    ++out;
  }
  if (audio) audio->PlayKill(out, 0.02f);
  if (survivors > 0) {
    StartRoutine(Next());
    return;
  }
  ClearData();
  ShowScreen("Win");
}

int MapManager::RandomOut(int percent) {
  const int p = std::min(10 * percent + 10, 30);
  const int weights[2] = {p, 100 - p};
  const int r = engine::Random::Range(0, 100);
  int sum = 0;
  for (int i = 0; i < 2; ++i) {
    sum += weights[i];
    if (sum > r) return i;
  }
  return 1;
}

engine::Routine MapManager::Next() {
  const uint64_t board = boardSerial_;
  showedCompelete = false;
  engine::Log::Info("Next Level");
  dic_fall.clear();
  dic_fallFlag = 0;
  dic_moveLeft.clear();
  dic_moveLeftFlag = 0;

  int residue = 0;
  for (int i = 0; i < model_.size(); ++i) {
    Cell* c = SlotCell(i);
    if (!c) continue;
    if (c->state == CellState::dead)
      c->object().Destroy();
    else
      ++residue;
  }
  // Blocks vanish one by one in slot order; a block destroyed above still exists until the end of
  // this frame, which is why an empty board pauses once on slot 0.
  for (int i = 0; i < model_.size(); ++i) {
    if (!SlotCell(i)) continue;
    co_await engine::WaitForSeconds(waitSpace2);
    // The game was left during the pause (the board was cleared): no next level for it.
    if (boardSerial_ != board) co_return;
    if (Cell* c = SlotCell(i)) c->object().Destroy();
  }
  if (residue == 0) {
    if (auto* audio = AudioManager::Instance()) audio->PlayOneShot(AudioManager::AudioType::SFX, "wow");
    EventCenter::Instance()->DispatchEvent(EventName::Perfect);
  }
  co_await engine::WaitForSeconds(waitSpace6);
  if (boardSerial_ != board) co_return;
  DropBoard();
  markedId.clear();
  GlobalData::Instance()->curLevelScore = 0;
  EventCenter::Instance()->DispatchEvent(EventName::NextLevel);
}
