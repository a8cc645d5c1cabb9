// The driver's board commands: what "board" reports about every slot and the engine's flags, and
// building a layout with "board_set".
#include <gtest/gtest.h>

#include "engine/driver.h"
#include "tests/game/board_fixture.h"

namespace board_test {
namespace {

class BoardDriverTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    RegisterBoardDriverCommands();
    driver = std::make_unique<engine::Driver>(*world, *res, nullptr);
  }
  void TearDown() override {
    driver.reset();
    BoardTest::TearDown();
  }
  std::unique_ptr<engine::Driver> driver;
};

TEST_F(BoardDriverTest, BoardReportsEverySlotAndTheFlags) {
  Board({".....", "ybgby", "pbygb", "ppppy"});
  Tap(0, 0);
  nlohmann::json j = driver->Execute("board");
  ASSERT_TRUE(j["ok"].get<bool>()) << j.dump();
  EXPECT_TRUE(j["board"].get<bool>());
  EXPECT_EQ(j["curColumn"], 5);
  EXPECT_EQ(j["curRow"], 3);
  EXPECT_TRUE(j["mask"].get<bool>());
  EXPECT_TRUE(j["removing"].get<bool>());
  EXPECT_FALSE(j["isDrill"].get<bool>());
  EXPECT_FALSE(j["isSettlement"].get<bool>());
  ASSERT_EQ(j["slots"].size(), 20u);
  const auto& s0 = j["slots"][0];
  EXPECT_EQ(s0["x"], 0);
  EXPECT_EQ(s0["y"], 0);
  EXPECT_EQ(s0["state"], "dead");
  EXPECT_EQ(s0["color"], "pink");
  EXPECT_TRUE(s0["exists"].get<bool>());
  EXPECT_FALSE(s0["active"].get<bool>());
  const auto& s1 = j["slots"][1];
  EXPECT_EQ(s1["state"], "locked");
  engine::Vec2 centre = engine::ScreenCenter(map->SlotCell(1)->object());
  EXPECT_FLOAT_EQ(s1["screen"][0].get<float>(), centre.x);
  EXPECT_FLOAT_EQ(s1["screen"][1].get<float>(), centre.y);
  EXPECT_EQ(s1["anchored"][0].get<float>(), 260);
  EXPECT_TRUE(j["slots"][15]["cell"].is_null());  // the extra row
  EXPECT_EQ(j["markedId"].size(), 5u);

  RunToRest();
  j = driver->Execute("board");
  EXPECT_FALSE(j["mask"].get<bool>());
  EXPECT_TRUE(j["atRest"].get<bool>());
  EXPECT_FALSE(j["motion"]["inMotion"].get<bool>());
  EXPECT_EQ(j["live"], 10);
}

TEST_F(BoardDriverTest, BoardReportsMotionAndDestroyedBlocks) {
  AddOpponents(9);
  Board({".....", ".....", "ppyb."}, 100);
  Tap(0, 0);
  Step(6);  // settled: the next-level sequence runs and destroys the removed blocks at the end of the frame
  Step();
  nlohmann::json j = driver->Execute("board");
  EXPECT_TRUE(j["isSettlement"].get<bool>());
  EXPECT_FALSE(j["slots"][3]["exists"].get<bool>());
  EXPECT_TRUE(j["slots"][0]["exists"].get<bool>());
}

// A hammer on the board's last group with the line passed starts the next-level sequence in the
// tap's own frame, and that sequence destroys the block that was hit at the end of the frame: the
// answer still names it, read before the block was gone.
TEST_F(BoardDriverTest, TapNamesABlockThatItsOwnFrameDestroys) {
  AddOpponents(9);
  Board({".....", ".....", "py..."}, 0);
  Dispatch(EventName::Drill);
  engine::Ref<engine::Object> block = &map->GetCurrent(0, 0)->object();
  const engine::Vec2 px = engine::ScreenCenter(*block);
  engine::Object* hit = engine::Raycast(*world, px);
  ASSERT_NE(hit, nullptr);
  const std::string path = hit->Path();
  const float scale = world->screenHeight() / 2560.0f;
  nlohmann::json j = driver->Execute("tap " + std::to_string(px.x / scale) + " " +
                                     std::to_string((world->screenHeight() - px.y) / scale));
  ASSERT_TRUE(j["ok"].get<bool>()) << j.dump();
  EXPECT_TRUE(map->isSettlement);
  EXPECT_FALSE(block) << "the sequence should have destroyed the block in the tap's frame";
  EXPECT_EQ(j["target"], path);
}

TEST_F(BoardDriverTest, BoardSetBuildsALayoutAndRejectsBadLetters) {
  nlohmann::json j = driver->Execute("board_set ..... rpygb ppyyb");
  ASSERT_TRUE(j["ok"].get<bool>()) << j.dump();
  EXPECT_EQ(Picture(), (Rows{".....", "rpygb", "ppyyb"}));
  EXPECT_EQ(j["slots"][5]["color"], "rainbow");
  j = driver->Execute("board_set ..... pz...");
  EXPECT_FALSE(j["ok"].get<bool>());
  j = driver->Execute("board_set ..... ppp");
  EXPECT_FALSE(j["ok"].get<bool>());
  // Only boards the grid is built for: five columns, at most as many rows as the tray holds.
  std::string tenRows = ".....";
  for (int r = 0; r < 10; ++r) tenRows += " ppppp";
  for (const std::string& rows : {std::string("...... pppppp"), std::string("... ppp ppp"), tenRows}) {
    j = driver->Execute("board_set " + rows);
    EXPECT_FALSE(j["ok"].get<bool>()) << rows;
    EXPECT_EQ(Picture(), (Rows{".....", "rpygb", "ppyyb"})) << rows;
  }
}

TEST_F(BoardDriverTest, BoardWithoutABoardSaysSo) {
  nlohmann::json j = driver->Execute("board");
  ASSERT_TRUE(j["ok"].get<bool>());
  EXPECT_FALSE(j["board"].get<bool>());
  EXPECT_EQ(j["slots"].size(), 0u);
}

}  // namespace
}  // namespace board_test
