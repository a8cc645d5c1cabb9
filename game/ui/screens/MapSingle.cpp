// In-game screen in the single-player mode: no matchmaking and no rival slots; in their place the
// player's own progress, a row of ten levels with those passed ticked off, the avatar on the level
// in play and the ones ahead still frosted.
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "engine/image.h"
#include "engine/object.h"
#include "engine/text.h"
#include "game/core/GlobalData.h"
#include "game/ui/screens/Map.h"

namespace {

constexpr int kStones = Map::kSlotCount;  // one row of the level row holds as many levels as the contest has seats

// The level in play is named in gold; the others plain white, since the row lies over clouds, sun
// and moon, where a dimmed label is lost.
const engine::Color kGold{1.0f, 0.823f, 0.247f, 1.0f};
const engine::Color kWhite{1, 1, 1, 1};

template <class T>
T* Part(engine::Object* node, const char* path) {
  engine::Object* o = node ? node->Find(path) : nullptr;
  return o ? o->GetComponent<T>() : nullptr;
}

void SetActive(engine::Object* node, const char* path, bool on) {
  if (engine::Object* o = node ? node->Find(path) : nullptr) o->SetActive(on);
}

}  // namespace

void Map::PlayAlone() {
  GlobalData* data = GlobalData::Instance();
  // No seats: nothing for a settlement to draw, nobody for a result screen to count.
  data->dic_player.clear();
  data->alivePlayerCount = 0;
  connectedUserCount = 0;
  ++matchGeneration_;  // a contest's connections still waiting never land on this game
  if (engine::Object* overlay = go_loading.get()) overlay->SetActive(false);
  if (engine::Object* row = tran_userRoot.get()) row->SetActive(false);
  if (engine::Object* stage = go_stage_.get()) stage->SetActive(true);
}

void Map::ShowStage() {
  engine::Object* stage = go_stage_.get();
  if (!stage) return;
  const int level = std::max(curLevel, 0);
  const int first = level - level % kStones;
  const std::string& head = GlobalData::Instance()->str_head;
  for (int i = 0; i < kStones; ++i) {
    engine::Object* node = stage->Find(std::to_string(i));
    if (!node) continue;
    const int64_t shown = static_cast<int64_t>(first) + i;  // 0-based, like curLevel; past the largest level too
    const bool passed = shown < level, now = shown == level;
    if (engine::Image* stone = Part<engine::Image>(node, "img_stone"))
      stone->SetSpriteName(passed ? "atlas_ui/stage_done" : "atlas_ui/stage_ahead");
    SetActive(node, "img_stone", !now);
    SetActive(node, "img_halo", now);
    SetActive(node, "img_player", now);
    if (now && !head.empty())
      if (engine::Image* avatar = Part<engine::Image>(node, "img_player/img_icon"))
        avatar->SetSpriteName("atlas_head/" + head);
    if (engine::Text* number = Part<engine::Text>(node, "txt_number")) {
      const std::string digits = passed || now ? "" : std::to_string(shown + 1);
      if (stageNumberFont_ <= 0) stageNumberFont_ = number->fontSize;
      // Three digits fit a stone at the template's size; longer numbers shrink to fit.
      number->fontSize =
          stageNumberFont_ * std::min(1.0f, 3.0f / static_cast<float>(std::max<size_t>(digits.size(), 1)));
      number->SetText(digits);
    }
    if (engine::Text* label = Part<engine::Text>(node, "txt_level")) {
      label->SetText(fmt::format("第{}关", shown + 1));
      label->color = now ? kGold : kWhite;
      label->bold = now;
    }
  }
  // The path between the stones is lit up to the level in play.
  if (engine::Image* fill = Part<engine::Image>(stage, "img_trackFill"))
    fill->fillAmount = static_cast<float>(level - first) / static_cast<float>(kStones - 1);
}
