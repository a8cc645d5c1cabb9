// In-game screen: the chain pop-up with its sounds, the perfect and complete banners, and the
// level-target banner. Each has its own place over the board, so several can be up at once; the
// pop-up and the two banners fade out by their own animation and stay active until ClearUI.
#include <fmt/format.h>

#include <algorithm>

#include "engine/object.h"
#include "engine/text.h"
#include "game/media/AudioManager.h"
#include "game/ui/screens/Map.h"

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->SetText(text);
}

}  // namespace

void Map::ShowCombo(int combo, int score) {
  engine::Object* pop = go_combo.get();
  if (pop) {
    if (pop->activeSelf()) pop->SetActive(false);  // so that its appearance starts over
    const float scale = std::min(static_cast<float>(combo - 1) / 10.0f + 0.9f, 1.5f);
    pop->rect().scale = {scale, scale};
    pop->SetActive(true);
  }
  const std::string text = fmt::format("{}{}", combo, combo > 5 ? "连锁！" : "连锁");
  SetText(txt_combo1, text);
  SetText(txt_combo2, text);
  SetText(txt_combo3, text);
  SetText(txt_comboScore, std::to_string(score));

  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  audio->PlayOneShot(AudioManager::AudioType::SFX, "combo");
  if (combo >= 8)
    audio->PlayOneShot(AudioManager::AudioType::SFX, "hurray");
  else if (combo == 7)
    audio->PlayOneShot(AudioManager::AudioType::SFX, "nice");
}

void Map::CloseTarget() {
  if (engine::Object* b = go_target.get()) b->SetActive(false);
  SetText(txt_targetLevel, "");
  SetText(txt_targetScore, "");
}

void Map::RestartBanner(engine::Object* banner) {
  if (!banner) return;
  if (banner->activeSelf()) banner->SetActive(false);
  banner->SetActive(true);
}

engine::Routine Map::AutoTarget(bool show, int level, int score) {
  // Widgets are held weakly: the sequence ends with the screen, but a widget may go first.
  engine::Ref<engine::Object> banner = go_target;
  engine::Ref<engine::Text> levelText = txt_targetLevel;
  engine::Ref<engine::Text> scoreText = txt_targetScore;
  auto close = [&] {
    if (engine::Object* b = banner.get()) b->SetActive(false);
    SetText(levelText, "");
    SetText(scoreText, "");
  };
  if (!show) {
    close();
    co_return;
  }
  if (engine::Object* b = banner.get()) b->SetActive(true);
  SetText(levelText, fmt::format("第{}关", level));
  SetText(scoreText, std::to_string(score));
  co_await engine::WaitForSeconds(waitTime);
  close();
}
