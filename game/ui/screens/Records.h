// The records screen: counts, bests and streaks of past contests, the single-player mode's own
// level and best, and a chart of the last fifty contests (level reached, wins starred).
#pragma once

#include <array>
#include <vector>

#include "engine/ref.h"
#include "game/ui/base/UIBase.h"

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

struct PlayerRecords;

class Records : public Assets::Scripts::UI::Base::UIBase {
 public:
  engine::Ref<engine::Button> btn_close;

  void GetComponent() override;
  void AddEvent() override;
  // Reads the records from the store each time the screen opens.
  void Refresh() override;

 private:
  void ShowChart(const PlayerRecords& records);

  enum Field { kPlayed, kWon, kBestRank, kBestLevel, kBestTotal, kStreak, kSingleLevel, kSingleBest, kFields };
  std::array<engine::Ref<engine::Text>, kFields> values_;
  engine::Ref<engine::Text> txt_top_, txt_empty_;
  engine::Ref<engine::Object> bars_;
  // One bar and one cap a contest, made when first needed and reused.
  std::vector<engine::Ref<engine::Image>> bar_, cap_;
};
