// What a player sees of the board and the props, in the real game: rainbow blocks waiting over full
// columns are in sight, the move that reaches the line shows its chain with the complete banner,
// and a hammer the board refuses leaves no hint behind.
#include <string>

#include "tests/e2e/contest.h"

namespace {

using e2e::ContestPlayer;
using e2e::Session;

// Confirms the prop behind `button` in its two-button dialog.
void UseProp(Session& s, const std::string& button) {
  s.Click("Map/img_props/" + button);
  s.Step(10, 0.05);  // the dialog has opened
  s.Click("DiagSelection/img_box/btn_yes");
  s.Step(10, 0.05);  // and closed
}

struct Box {
  double x0, y0, x1, y1;  // pixels, y down
  bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
  bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box BoxOf(Session& s, const std::string& path) {
  nlohmann::json r = s.Find(path)["rect"];
  const double x = r["x"], y = r["y"], w = r["w"], h = r["h"];
  return {x, y, x + w, y + h};
}

// On a full board the rainbow row stays in the extra top row: its five blocks are drawn whole,
// inside the board's clip, below the player slots and clear of the hammer's hint.
TEST(BoardFeel, RainbowBlocksWaitingOverFullColumnsAreInSight) {
  e2e::TempDir dir;
  Session s(dir.str(), 7);
  e2e::EnterFirstContest(s);
  ContestPlayer player(s);
  player.WaitForBoard();
  UseProp(s, "btn_rainbow");
  UseProp(s, "btn_drill");
  nlohmann::json b = player.WaitForBoard();
  ASSERT_TRUE(s.Active("Map/img_drill"));
  const Box clip = BoxOf(s, "Map/img_pvpMask");
  const Box slots = BoxOf(s, "Map/user");
  const Box hint = BoxOf(s, "Map/img_drill");
  const Box cell = BoxOf(s, "Map/img_pvpMask/root_pvp/btn_cell");
  const double half = (cell.y1 - cell.y0) / 2;
  int waiting = 0;
  for (const auto& slot : b["slots"]) {
    if (slot["y"] != b["curRow"] || !slot.value("exists", false)) continue;
    ++waiting;
    EXPECT_EQ(slot["color"], "rainbow");
    const double cx = slot["screen"][0], cy = slot["screen"][1];
    const Box block{cx - half, cy - half, cx + half, cy + half};
    EXPECT_TRUE(block.Inside(clip)) << "a waiting block in column " << slot["x"] << " is cut";
    EXPECT_LE(slots.y1, block.y0) << "the player slots cover column " << slot["x"];
    EXPECT_FALSE(hint.Meets(block)) << "the hammer hint covers column " << slot["x"];
  }
  EXPECT_EQ(waiting, 5);
}

// One tap takes four full columns, far past the first level's line: its chain pop-up and the
// complete banner are up together. The hammer confirmed while the won board is taken down is
// refused and handed back; its hint goes with it.
TEST(BoardFeel, TheLineReachingChainShowsAndARefusedHammerLeavesNoHint) {
  e2e::TempDir dir;
  Session s(dir.str(), 7);
  e2e::EnterFirstContest(s);
  ContestPlayer player(s);
  player.WaitForBoard();
  std::string rows = "board_set .....";
  for (const char* row : {"ppppy", "ppppg", "ppppb", "ppppu", "ppppy", "ppppg", "ppppb", "ppppu", "ppppy"})
    rows += std::string(" ") + row;
  s.Ok(rows);
  nlohmann::json b = player.WaitForBoard();
  ASSERT_TRUE(player.TapBlock(b, 0, 0));
  b = player.WaitForBoard();
  ASSERT_TRUE(b.value("isSettlement", false));
  EXPECT_TRUE(s.Active("Map/go_combo/Combo1"));
  EXPECT_EQ(s.Text("Map/go_combo/Combo1/Text1"), "36连锁！");
  EXPECT_TRUE(s.Active("Map/go_levelcomplate"));

  UseProp(s, "btn_drill");  // nine single blocks go at 0.2 s each: the board is still being cleared
  ASSERT_TRUE(s.Ok("board").value("isSettlement", false));
  EXPECT_FALSE(s.Active("Map/img_drill")) << "the refused hammer's hint stays";
  EXPECT_TRUE(s.Find("Map/img_props/btn_drill").value("interactable", false)) << "the hammer is not handed back";
  for (int f = 0; f < 200 && s.Ok("board").value("isSettlement", false); f += 2) s.Step(2, 0.05);
  nlohmann::json next = player.WaitForBoard();
  EXPECT_EQ(next["curLevel"], 1);
  EXPECT_FALSE(next.value("isDrill", true));
  EXPECT_FALSE(s.Active("Map/img_drill"));
}

}  // namespace
