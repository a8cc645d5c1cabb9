// The in-game screen: score counter, progress towards the line, pop-ups and banners, props, the
// ten contest slots with their matchmaking or the single-player level row, and the close button.
// It never touches the board.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "game/core/EventArgs.h"
#include "game/core/Player.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Atlas;
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

class Map : public Assets::Scripts::UI::Base::UIBase {
 public:
  static constexpr int kSlotCount = 10;
  static constexpr const char* kProvince = "江苏省";

  engine::Ref<engine::Text> txt_line;
  engine::Ref<engine::Text> txt_score2;
  engine::Ref<engine::Object> go_props;
  engine::Ref<engine::Button> btn_rainbow;
  engine::Ref<engine::Button> btn_drill;
  engine::Ref<engine::Button> btn_rearrange;
  engine::Ref<engine::Button> btn_close;
  engine::Ref<engine::Text> txt_combo1;
  engine::Ref<engine::Text> txt_combo2;
  engine::Ref<engine::Text> txt_combo3;
  engine::Ref<engine::Text> txt_comboScore;
  bool refreshScore = false;
  float lastScore = 0;    // the value on display, always whole
  float totalScore = 0;   // the value being counted towards
  float offsetScore = 0;  // the gain when the count (re)started; sets the speed
  engine::Ref<engine::Object> go_combo;
  engine::Ref<engine::Object> go_perfect;
  engine::Ref<engine::Object> go_compelete;
  engine::Ref<engine::Object> go_loading;
  std::array<engine::Ref<engine::Object>, kSlotCount> trans_user;
  engine::Ref<engine::Object> tran_userRoot;
  std::string str_headAtlasPath = "atlas_head";
  std::shared_ptr<const engine::Atlas> atlas_head;
  int connectedUserCount = 0;
  engine::Ref<engine::Object> go_drill;
  engine::Ref<engine::Object> go_target;
  engine::Ref<engine::Text> txt_targetLevel;
  engine::Ref<engine::Text> txt_targetScore;
  int curLevel = 0;
  int curLine = 0;
  float waitTime = 0.5f;
  engine::Ref<engine::Image> img_process;  // template field "img_process"
  engine::Ref<engine::Object> tran_flag;   // template field "tran_flag"
  int count = 0;

  // Screen hooks.
  void GetComponent() override;
  void AddEvent() override;
  void Refresh() override;
  void Hide() override;

  // A new game without showing the screen again: matchmaking, then the mode's start.
  void RestartMap();
  void InitStr();
  void ClearUI();
  void InitProps(bool drill, bool rainbow, bool rearrange, bool revive);
  void RefreshButton();
  void OnScoreChanged(float score, int line, int flag);
  void ShowCombo(int combo, int score);
  engine::Routine AutoTarget(bool show, int level, int score);

  // Matchmaking of the ten slots.
  void Loading();
  Player GetPlayer(int count);
  engine::Routine Connecting(engine::Ref<engine::Image> img_mask, float time,
                             std::shared_ptr<const engine::Sprite> sprite);

  // The single-player mode: no rivals to wait for, and instead of their slots the player's own way
  // through the levels (passed, in play, ahead), ten to a row.
  void PlayAlone();
  void ShowStage();

  // Bus handlers.
  void HideWhenShowLaunch(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void Combo(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void RefreshScore(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void ShowCurLevelInfo(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void Perfect(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void Compelete(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void Restart(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void RestartLevel(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void DrillDone(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void ShowTarget(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void OnInitProps(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void OnCreateMap(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);

  // Click actions.
  void Rainbow();
  void Drill();
  void Rearrange();
  // The close button: the pause dialog over the board, whose leave button then calls Close.
  void ShowPause();
  void Close();

  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Update() override;

 private:
  void SetMatchCaption();
  // Hides the level-target banner and empties its texts.
  void CloseTarget();
  static void RestartBanner(engine::Object* banner);

  // Bumped by every matchmaking, so that connections of an earlier one never count in a later one.
  uint64_t matchGeneration_ = 0;
  engine::Ref<engine::Text> txt_matchCount_;  // "n/10" beside the overlay caption; optional
  engine::Ref<engine::Object> go_stage_;      // the single-player level row; optional
  float stageNumberFont_ = 0;                 // the row's number size in the template, read on first use
};
