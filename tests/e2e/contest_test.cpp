// Whole contests played by tapping blocks: a won level thins the field, a miss offers the revive,
// which takes the board's points back, a second miss ends in the defeat screen's rank, and a strong
// player outlasts all nine rivals. Seeds are fixed so the boards and the draws repeat.
#include "tests/e2e/contest.h"

#include <string>
#include <vector>

namespace {

using e2e::ContestPlayer;
using e2e::Ending;
using e2e::Session;
using e2e::Strategy;

std::vector<bool> DeadFlags(Session& s) {
  nlohmann::json st = s.State();
  std::vector<bool> dead;
  for (const auto& p : st["dic_player"]) dead.push_back(p["dead"].get<bool>());
  return dead;
}

int Alive(Session& s) {
  int n = 0;
  for (bool d : DeadFlags(s)) n += d ? 0 : 1;
  return n;
}

// Every slot's eliminated marker is shown exactly when its player is out.
void ExpectMarkersMatchFlags(Session& s) {
  std::vector<bool> dead = DeadFlags(s);
  ASSERT_EQ(dead.size(), 10u);
  EXPECT_FALSE(dead[0]) << "the player's own entry is never drawn";
  for (size_t i = 0; i < dead.size(); ++i)
    EXPECT_EQ(s.Active("Map/user/" + std::to_string(i) + "/img_lose"), dead[i]) << "slot " << i;
}

// Steps until the in-game score display has counted up (or down) to the total.
std::string CountedScore(Session& s) {
  const std::string total = std::to_string(s.State()["totalScore"].get<int>());
  for (int f = 0; f < 60 && s.Text("Map/txt_score/txt_score2") != total; ++f) s.Step(2, 0.05);
  return s.Text("Map/txt_score/txt_score2");
}

// Seed 7: the greedy player passes the first level and four rivals drop out in its draw; a later
// miss is declined, which shows the defeat screen with the same field.
TEST(Contest, WonLevelDropsRivalsAndDecliningTheReviveShowsTheRank) {
  e2e::TempDir dir;
  Session s(dir.str(), 7);
  e2e::EnterFirstContest(s);
  ContestPlayer player(s);

  nlohmann::json b = player.WaitForBoard();
  EXPECT_EQ(b["curLevel"], 0);
  EXPECT_EQ(s.Text("Map/txt_score/txt_nextScore"), "4000");
  EXPECT_EQ(s.Text("Map/txt_level"), "第1关");
  EXPECT_EQ(Alive(s), 10);
  ExpectMarkersMatchFlags(s);

  // The first removal by hand: the chain pop-up names the group and its points, the score counts up.
  e2e::Board board;
  ASSERT_EQ(board.FromDriver(b), "");
  e2e::Group first;
  ASSERT_TRUE(e2e::GreedyMove(board, &first));
  ASSERT_TRUE(player.TapBlock(b, first.x, first.y));
  player.WaitForBoard();
  const int points = e2e::Points(first.size);
  EXPECT_EQ(s.State()["totalScore"], points);
  EXPECT_TRUE(s.Active("Map/go_combo/Combo1"));
  EXPECT_EQ(s.Text("Map/go_combo/Combo1/Text1"), std::to_string(first.size) + (first.size > 5 ? "连锁！" : "连锁"));
  EXPECT_EQ(s.Text("Map/go_combo/Combo1/Text1/score"), std::to_string(points));
  EXPECT_EQ(CountedScore(s), std::to_string(points));

  player.PlayBoard(Strategy::Greedy);
  ASSERT_EQ(player.AwaitEnding(0), Ending::NextLevel);
  EXPECT_GE(s.State()["totalScore"].get<int>(), 4000);
  EXPECT_LT(Alive(s), 10) << "seed 7 no longer thins the field on the first level; pick another seed";
  ExpectMarkersMatchFlags(s);
  b = player.WaitForBoard();
  EXPECT_EQ(b["curLevel"], 1);
  EXPECT_EQ(s.Text("Map/txt_score/txt_nextScore"), "10000");
  EXPECT_EQ(s.Text("Map/txt_level"), "第2关");

  Ending e = Ending::NextLevel;
  for (int level = 1; level < 8 && e == Ending::NextLevel; ++level) {
    e = player.PlayLevel(Strategy::Greedy);
    if (e == Ending::NextLevel) ExpectMarkersMatchFlags(s);
  }
  ASSERT_EQ(e, Ending::Revive) << "seed 7 no longer leads the greedy player to a miss; pick another seed";
  const int alive = Alive(s);
  EXPECT_EQ(s.Text("Revive/txt_tip"),
            "目前还剩下<size=110><color=red>" + std::to_string(alive - 1) + "</color></size>位对手");

  // Records of earlier contests that this one beats: a rank of 10 and the first level.
  s.Ok("kv recordPlayed 3");
  s.Ok("kv recordBestRank 10");
  s.Ok("kv recordBestLevel 1");
  s.Click("Revive/btn_no");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Defeat"));
  EXPECT_EQ(s.Text("Defeat/txt_tip"), "你的成绩第" + std::to_string(alive) + "名");
  EXPECT_EQ(Alive(s), alive);
  EXPECT_TRUE(s.Active("Defeat/txt_record"));
  EXPECT_EQ(s.Ok("kv recordPlayed")["int"], 4);
  EXPECT_EQ(s.Ok("kv recordBestRank")["int"], alive);
  const int level = s.State()["curLevel"].get<int>() + 1;
  EXPECT_EQ(s.Ok("kv recordBestLevel")["int"], level);

  s.Click("Defeat/btn_no");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Main"));
  EXPECT_FALSE(s.Active("Map"));

  // The records screen shows them, with this contest in its chart.
  s.Click("Main/btn_records");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Records"));
  EXPECT_EQ(s.Text("Records/stats/played/txt_value"), "4");
  EXPECT_EQ(s.Text("Records/stats/bestRank/txt_value"), "第" + std::to_string(alive) + "名");
  EXPECT_EQ(s.Text("Records/stats/bestLevel/txt_value"), "第" + std::to_string(level) + "关");
  EXPECT_TRUE(s.Active("Records/chart/bars/bar 0"));
  EXPECT_FALSE(s.Active("Records/chart/txt_empty"));
  s.Click("Records/btn_close");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Main"));
}

// Seed 1: the greedy player misses the line on the third level. The revive gives the level back
// without its points and keeps the rivals that are out; the next miss goes straight to defeat, and
// "play again" starts a fresh contest.
TEST(Contest, ReviveTakesTheBoardsPointsBackAndASecondMissIsDefeat) {
  e2e::TempDir dir;
  Session s(dir.str(), 1);
  e2e::EnterFirstContest(s);
  ContestPlayer player(s);

  Ending e = Ending::NextLevel;
  int level = -1, totalAtStart = 0;
  for (int n = 0; n < 8 && e == Ending::NextLevel; ++n) {
    nlohmann::json b = player.WaitForBoard();
    level = b["curLevel"];
    totalAtStart = s.State()["totalScore"];
    e = player.PlayLevel(Strategy::Greedy);
  }
  ASSERT_EQ(e, Ending::Revive) << "seed 1 no longer leads the greedy player to a miss; pick another seed";
  ASSERT_GT(level, 0);

  nlohmann::json st = s.State();
  const int boardPoints = st["curLevelScore"];
  EXPECT_GT(boardPoints, 0);
  EXPECT_EQ(st["totalScore"].get<int>(), totalAtStart + boardPoints);
  EXPECT_EQ(s.Text("Revive/btn_yes/Text"), "复活（1/1）");
  EXPECT_TRUE(s.Find("Revive/btn_yes").value("interactable", false));
  const std::vector<bool> deadBefore = DeadFlags(s);
  const int alive = Alive(s);
  EXPECT_EQ(s.Text("Revive/txt_tip"),
            "目前还剩下<size=110><color=red>" + std::to_string(alive - 1) + "</color></size>位对手");

  s.Click("Revive/btn_yes");
  nlohmann::json again = player.WaitForBoard();
  EXPECT_FALSE(s.Active("Revive"));
  EXPECT_EQ(again["curLevel"], level) << "the revive replays the same level";
  EXPECT_EQ(again["live"], 5 * again["curRow"].get<int>()) << "on a fresh board";
  st = s.State();
  EXPECT_EQ(st["totalScore"], totalAtStart) << "the missed board's points are taken back";
  EXPECT_EQ(st["curLevelScore"], 0);
  EXPECT_EQ(st["dic_props"],
            (nlohmann::json{{"drill", false}, {"rainbow", false}, {"rearrange", false}, {"revive", true}}));
  EXPECT_EQ(DeadFlags(s), deadBefore) << "rivals who are out stay out";
  EXPECT_EQ(CountedScore(s), std::to_string(totalAtStart));
  for (const char* prop : {"btn_rainbow", "btn_drill", "btn_rearrange"})
    EXPECT_TRUE(s.Find(std::string("Map/img_props/") + prop).value("interactable", false)) << prop;

  e = Ending::NextLevel;
  for (int n = 0; n < 8 && e == Ending::NextLevel; ++n) e = player.PlayLevel(Strategy::Greedy);
  ASSERT_EQ(e, Ending::Defeat) << "a miss after the revive is the end";
  EXPECT_EQ(s.Text("Defeat/txt_tip"), "你的成绩第" + std::to_string(Alive(s)) + "名");
  EXPECT_FALSE(s.Active("Revive"));

  // Play again: a new matchmaking brings all nine back, the first level and no points.
  s.Click("Defeat/btn_yes");
  nlohmann::json fresh = player.WaitForBoard();
  EXPECT_EQ(fresh["curLevel"], 0);
  st = s.State();
  EXPECT_EQ(st["totalScore"], 0);
  EXPECT_EQ(st["dic_props"]["revive"], false);
  EXPECT_EQ(Alive(s), 10);
  ExpectMarkersMatchFlags(s);
  EXPECT_EQ(s.Text("Map/txt_score/txt_nextScore"), "4000");
  EXPECT_EQ(CountedScore(s), "0");
}

// Seed 13: the beam player passes every level and the field is empty after the fifth. Should a
// later change of the game make it miss, it revives or plays again, so the test still ends on the
// win screen as long as the contest can be won.
TEST(Contest, StrongPlayerOutlastsAllNineRivals) {
  e2e::TempDir dir;
  Session s(dir.str(), 13);
  e2e::EnterFirstContest(s);
  ContestPlayer player(s);

  Ending e = Ending::NextLevel;
  int games = 1, lastLine = 0;
  for (int n = 0; n < 40 && e != Ending::Win && games <= 3; ++n) {
    lastLine = player.WaitForBoard()["line"];
    e = player.PlayLevel(Strategy::Beam);
    if (e == Ending::Revive) s.Click("Revive/btn_yes");
    if (e == Ending::Defeat) {
      s.Click("Defeat/btn_yes");
      ++games;
    }
    ASSERT_NE(e, Ending::Stuck);
  }
  ASSERT_EQ(e, Ending::Win);
  EXPECT_EQ(games, 1) << "seed 13 no longer wins the first contest; the win came in game " << games;

  EXPECT_EQ(Alive(s), 1) << "only the player is left";
  ExpectMarkersMatchFlags(s);
  EXPECT_GE(s.State()["totalScore"].get<int>(), lastLine);
  EXPECT_EQ(s.Text("Win/txt_tip"), "<size=100><color=purple>江苏省</color></size>加上宝贵一分");
  // The first contest sets the records without beating one.
  EXPECT_FALSE(s.Active("Win/txt_record"));
  EXPECT_EQ(s.Ok("kv recordWon")["int"], 1);
  EXPECT_EQ(s.Ok("kv recordStreak")["int"], 1);
  EXPECT_EQ(s.Ok("kv recordBestRank")["int"], 1);

  // Share only says it is coming; the win screen stays.
  s.Click("Win/btn_yes");
  ASSERT_TRUE(e2e::AwaitScreen(s, "DiagConfirm"));
  EXPECT_EQ(s.Text("DiagConfirm/img_box/txt_title"), "分享");
  EXPECT_EQ(s.Text("DiagConfirm/img_box/txt_content"), "敬请期待");
  EXPECT_EQ(s.Text("DiagConfirm/img_box/btn_yes/Text"), "返回");
  s.Click("DiagConfirm/img_box/btn_yes");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Win"));

  s.Click("Win/btn_no");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Main"));
  EXPECT_FALSE(s.Active("Map"));
  EXPECT_FALSE(s.Active("Win"));
}

}  // namespace
