// Both modes through the bus: where each starts, its scores and level numbers, what NextLevel and
// RestartLevel do, what is saved, and the level label.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/store.h"
#include "game/core/GameMode.h"
#include "game/core/Limits.h"
#include "game/levels/Userdata.h"
#include "tests/game/levels_fixture.h"

namespace levels_test {
namespace {

constexpr const char* kSaved = R"({"id":7,"username":"robot","curScroe":52000,"curLevel":3})";

class LevelModesTest : public LevelTest {
 protected:
  void StartWith(const char* record, GameMode mode) {
    if (record) engine::Prefs().SetString("userdata", record);
    MakeWorld();
    GlobalData::Instance()->curGameMode = mode;
    Dispatch(mode == GameMode::PVE ? EventName::StartDefaultMode : EventName::StartPVPMode);
  }
  const ArgMap& Last() const { return recorder.maps.back(); }
};

TEST_F(LevelModesTest, SingleModeResumesTheSavedLevelAndTotal) {
  StartWith(kSaved, GameMode::PVE);
  GlobalData* g = GlobalData::Instance();
  EXPECT_EQ(g->id, 7);
  EXPECT_EQ(g->username, "robot");
  EXPECT_EQ(g->curLevel, 3);
  EXPECT_EQ(g->totalScore, 52000);
  EXPECT_EQ(g->curLevelScore, 0);
  ASSERT_EQ(recorder.maps.size(), 1u);
  EXPECT_EQ(Last().level, 3);
  EXPECT_EQ(Last().line, 4000);
  EXPECT_EQ(Last().colorCount, 3);  // 3 + 3 % 3
  EXPECT_EQ(Last().column, 5);
  EXPECT_EQ(Last().row, 9);
  EXPECT_FALSE(Last().isFirst);
  EXPECT_EQ(Label(), "第4关");
  EXPECT_EQ(Stored(), kSaved);
}

TEST_F(LevelModesTest, ContestStartsAtLevelZeroAndLeavesTheRecordAlone) {
  StartWith(kSaved, GameMode::PVP);
  GlobalData* g = GlobalData::Instance();
  g->totalScore = 123;  // whatever the last game left
  Dispatch(EventName::StartPVPMode);
  EXPECT_EQ(g->id, 7);
  EXPECT_EQ(g->curLevel, 0);
  EXPECT_EQ(g->totalScore, 0);
  EXPECT_EQ(g->curLevelScore, 0);
  EXPECT_EQ(Last().level, 0);
  EXPECT_EQ(Last().line, 1000);
  EXPECT_EQ(Label(), "第1关");
  EXPECT_EQ(Stored(), kSaved);
}

TEST_F(LevelModesTest, ContestLevelsRunPastTheTableWithoutSaving) {
  StartWith(kSaved, GameMode::PVP);
  GlobalData* g = GlobalData::Instance();
  for (int i = 0; i < 12; ++i) {
    g->totalScore += 5000;
    Dispatch(EventName::NextLevel);
  }
  EXPECT_EQ(g->curLevel, 12);
  EXPECT_EQ(g->totalScore, 60000);
  EXPECT_EQ(Last().level, 12);
  EXPECT_EQ(Last().line, 10000 + 3 * 11000);
  EXPECT_EQ(Last().colorCount, 3);  // the board of level 9
  EXPECT_EQ(Label(), "第13关");
  EXPECT_EQ(recorder.maps[10].line, 21000);
  EXPECT_EQ(Stored(), kSaved);
}

// Past the table's last level the single-player mode goes on as the contest does: the line keeps
// rising by 11000 a level on the last level's board, and the record keeps the real level number.
// Going back to level 0 there would set a 1000 line against a total of 70000 and more: every later
// level would be passed by the first tap.
TEST_F(LevelModesTest, SingleModeSavesEachWonBoardAndRunsPastTheTable) {
  StartWith(R"({"id":7,"username":"robot","curScroe":52000,"curLevel":8})", GameMode::PVE);
  GlobalData* g = GlobalData::Instance();
  g->totalScore = 60000;
  g->curLevelScore = 8000;  // the board engine zeroes it before NextLevel; the save does not care
  Dispatch(EventName::NextLevel);
  EXPECT_EQ(Stored(), R"({"id":7,"username":"robot","curScroe":60000,"curLevel":9})");
  EXPECT_EQ(Last().level, 9);
  EXPECT_EQ(Last().line, 10000);
  struct Step {
    int total, level, line;
    const char* label;
  };
  for (const Step& step : {Step{71000, 10, 10000 + 11000, "第11关"}, Step{83000, 11, 10000 + 2 * 11000, "第12关"},
                           Step{95000, 12, 10000 + 3 * 11000, "第13关"}}) {
    g->totalScore = step.total;
    Dispatch(EventName::NextLevel);
    EXPECT_EQ(Stored(),
              fmt::format(R"({{"id":7,"username":"robot","curScroe":{},"curLevel":{}}})", step.total, step.level));
    EXPECT_EQ(g->curLevel, step.level);
    EXPECT_EQ(g->totalScore, step.total);
    EXPECT_EQ(Last().level, step.level);
    EXPECT_EQ(Last().line, step.line);
    EXPECT_EQ(Last().colorCount, 3);  // the board of level 9
    EXPECT_EQ(Last().row, 9);
    EXPECT_EQ(Label(), step.label);
  }
}

// A record saved past the table's end resumes there, with that level's line.
TEST_F(LevelModesTest, SingleModeResumesALevelPastTheTable) {
  StartWith(R"({"id":7,"username":"robot","curScroe":95000,"curLevel":12})", GameMode::PVE);
  GlobalData* g = GlobalData::Instance();
  EXPECT_EQ(g->curLevel, 12);
  EXPECT_EQ(g->totalScore, 95000);
  ASSERT_EQ(recorder.maps.size(), 1u);
  EXPECT_EQ(Last().level, 12);
  EXPECT_EQ(Last().line, 10000 + 3 * 11000);
  EXPECT_EQ(Label(), "第13关");
}

// The largest level number a record can hold is the last one: the next won board replays it rather
// than save a record the next start would refuse as damaged.
TEST_F(LevelModesTest, SingleModeHoldsTheLargestLevelARecordCanHold) {
  const std::string top = fmt::format(R"({{"id":7,"username":"robot","curScroe":{},"curLevel":{}}})",
                                      limits::kMaxTotalScore, limits::kMaxLevel);
  StartWith(top.c_str(), GameMode::PVE);
  EXPECT_EQ(GlobalData::Instance()->curLevel, limits::kMaxLevel);
  Dispatch(EventName::NextLevel);
  EXPECT_EQ(GlobalData::Instance()->curLevel, limits::kMaxLevel);
  EXPECT_EQ(Last().level, limits::kMaxLevel);
  EXPECT_EQ(Last().line, std::numeric_limits<int32_t>::max());  // 11000 a level runs past 32 bits long before
  EXPECT_EQ(Stored(), top);
  // What is saved is still a record the next start reads, not one it sets aside as damaged.
  GlobalData::Instance()->totalScore = 2147480000;
  Dispatch(EventName::NextLevel);
  std::optional<Userdata> saved = Userdata::FromJson(Stored(), "saved", nullptr);
  ASSERT_TRUE(saved.has_value()) << Stored();
  EXPECT_EQ(saved->curLevel, limits::kMaxLevel);
  EXPECT_EQ(saved->curScroe, limits::kMaxTotalScore);
}

TEST_F(LevelModesTest, RestartReplaysTheSameLevelAndLineWithTheScoreUntouched) {
  StartWith(nullptr, GameMode::PVP);
  GlobalData* g = GlobalData::Instance();
  for (int i = 0; i < 11; ++i) Dispatch(EventName::NextLevel);
  g->totalScore = 30000;
  g->curLevelScore = 0;
  const ArgMap before = Last();
  Dispatch(EventName::RestartLevel);
  EXPECT_EQ(Last().level, before.level);
  EXPECT_EQ(Last().line, before.line);
  EXPECT_EQ(Last().line, 10000 + 2 * 11000);
  EXPECT_EQ(g->totalScore, 30000);
  EXPECT_EQ(g->curLevel, 11);
}

TEST_F(LevelModesTest, WithoutALabelLevelsStillStart) {
  MakeWorld(false);
  Dispatch(EventName::StartPVPMode);
  Dispatch(EventName::NextLevel);
  ASSERT_EQ(recorder.maps.size(), 2u);
  EXPECT_EQ(Last().level, 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LevelModesTest, TheLabelIsFoundWhenTheScreenAppearsLater) {
  MakeWorld(false);
  Dispatch(EventName::StartPVPMode);
  engine::Object* map = world->CreateObject("Map");
  world->CreateObject("txt_level", map)->AddComponent<engine::Text>();
  Dispatch(EventName::GetMapComponent);
  Dispatch(EventName::NextLevel);
  EXPECT_EQ(Label(), "第2关");
}

}  // namespace
}  // namespace levels_test
