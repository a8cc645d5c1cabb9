// Level progression: which level is played with which board and line, in the contest and the
// single-player mode, and the user record that keeps the single-player progress.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "game/core/EventArgs.h"
#include "game/levels/Level.h"
#include "game/levels/Userdata.h"

namespace engine {
class Text;
}

class LevelManager : public engine::Component {
 public:
  // Where a user record that cannot be read is kept (then "userdata.damaged.2", … if taken).
  static constexpr const char* kDamagedKey = "userdata.damaged";

  LevelTable dic_levels;
  engine::Ref<engine::Text> txt_level;
  bool isFirst = false;
  std::string str_key = "userdata";

  // Bus handlers (sender and record unused).
  void StartDefaultMode(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void StartPVPMode(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void NextLevel(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void RestartLevel(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void GetComponent(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);

  // The line of level `level`: the table's own, or past its end the last level's plus 11000 per
  // level beyond it (held at the largest 32-bit value rather than wrapping). Needs a table.
  static int32_t LineOf(const LevelTable& table, int32_t level);
  // The table row a board of level `level` is built from: its own, or past the end the last one.
  static const Level& BoardOf(const LevelTable& table, int32_t level);

 protected:
  void Awake() override;

 private:
  // False (with one error line naming the file and position) when "Data/Level" is missing or
  // broken; dic_levels is then empty and no board can start.
  bool LoadLevelConfiguration();
  Userdata LoadUserdata();
  void LoadUserdataDefaultMode();
  void LoadUserdataPVPMode();
  Userdata SaveUserdata();
  void StartLevel(int32_t curLevel);
  // Copies an unreadable stored record to a free key beside it and returns that key.
  std::string SetAside(const std::string& raw);
};
