// The pause dialog over a board in play: the game stands still while it, or the settings opened
// from it, is up. Resume, the settings, or leave the game.
#pragma once

#include <functional>
#include <string>

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Pause : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_resume;
  engine::Ref<engine::Button> btn_settings;
  engine::Ref<engine::Button> btn_leave;
  engine::Ref<engine::Text> txt_level;  // "第3关"
  engine::Ref<engine::Text> txt_score;  // the running total against the level's line
  engine::Ref<engine::Text> txt_leave;  // the leave button's caption

  // What the dialog shows of the game it paused, and what leaving it does. Set by whoever shows it,
  // right after the show, as the dialogs are filled.
  void SetDetail(int level, int score, int line, std::string leaveCaption, std::function<void()> onLeave);

  void GetComponent() override;
  void AddEvent() override;
  // Stops the game: game time, the countdowns and the music.
  void Refresh() override;

  void Resume();
  void OpenSettings();
  void Leave();

  // Lets the game run again; harmless when it was not paused by the dialog.
  static void Release();

 private:
  std::function<void()> onLeave_;
};
