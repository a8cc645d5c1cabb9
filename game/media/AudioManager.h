// All sound of the game: music, effects and interface sources, the stored volumes, and a queue that
// spaces bursts of effect sounds one per frame.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class AudioSource;
}

// One queued sound: its clip name and the seconds to wait before it plays.
struct SFX {
  std::string name;
  float interval = 0;
};

class AudioManager : public engine::Component {
 public:
  enum class AudioType : int32_t { BGM = 0, SFX = 1, UI = 2 };

  // The most recently created audio component; null when there is none (or it is gone).
  static AudioManager* Instance();

  engine::Ref<engine::AudioSource> as_bgm;
  engine::Ref<engine::AudioSource> as_ui;
  engine::Ref<engine::AudioSource> as_sfx;
  const std::array<std::string, 4> str_glasses = {"glass1", "glass2", "glass3", "glass4"};
  const std::string str_fall = "fall";
  const std::array<std::string, 4> str_kill = {"kill", "2kill", "3kill", "nkill"};
  std::deque<SFX> sfx;
  float timer = 0;

  // BGM: music that keeps playing when the same clip is already on; SFX/UI: once on that source,
  // scaled by its volume.
  void Play(AudioType audioType, std::string_view clipName);
  // Once on a temporary source at the effects volume, which it keeps following while it sounds; a
  // muted effects control starts nothing.
  void PlayOneShot(AudioType audioType, std::string_view clipName);
  void SetBgmVolume(float value);
  void SetSfxVolume(float value);
  float GetBgmVolume() const;
  float GetSfxVolume() const;
  void StopBGM();
  void MuteBGM();
  void StopUI();
  void StopSFX();
  void PlayBreakSfx();
  void PlayFallSfx(float interval);
  void PlayKill(int num, float interval);

  // Template fields: "as_bgm", "as_sfx", "as_ui" as paths of child objects with an AudioSource.
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::vector<int64_t> oneShots_;  // voices of one-shots that may still sound
};
