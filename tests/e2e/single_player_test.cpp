// The single-player mode played by tapping blocks: nobody to wait for and nobody to beat, the
// level row instead of the rivals' seats, no props, each passed level saved, a miss that speaks of
// points and levels rather than places, and levels past the table's end with rising lines.
#include <string>

#include "tests/e2e/contest.h"

namespace {

using e2e::ContestPlayer;
using e2e::Ending;
using e2e::Session;
using e2e::Strategy;

std::string Record(int total, int level) {
  return R"({"id":0,"username":"robot","curScroe":)" + std::to_string(total) + R"(,"curLevel":)" +
         std::to_string(level) + "}";
}

// "第12关" for the 0-based level 11, as the level row and the result screens write it.
std::string LevelName(int level) {
  return "第" + std::to_string(level + 1) + "关";
}

std::string Stored(Session& s) {
  return s.Ok("kv userdata")["string"];
}

// What the in-game screen shows of the single-player mode: no overlay, no seats, no props, and the
// level row with the player's avatar on the level in play (`level` is 0-based).
void ExpectPlayingAlone(Session& s, int level) {
  EXPECT_FALSE(s.Active("Map/img_loading"));
  EXPECT_FALSE(s.Active("Map/user"));
  EXPECT_FALSE(s.Active("Map/img_props"));
  EXPECT_TRUE(s.Active("Map/img_stage"));
  const std::string now = "Map/img_stage/" + std::to_string(level % 10);
  EXPECT_TRUE(s.Active(now + "/img_player"));
  EXPECT_EQ(s.Text(now + "/txt_level"), LevelName(level));
  EXPECT_TRUE(s.State()["dic_player"].empty());
}

// Clips heard since the last call that announce an elimination.
int Kills(Session& s) {
  int n = 0;
  const nlohmann::json heard = s.Ok("sounds");
  for (const auto& p : heard["sounds"])
    if (p["clip"].get<std::string>().find("kill") != std::string::npos) ++n;
  return n;
}

// Seed 1: the greedy player passes two levels and misses the third. Every passed level is saved with
// the total reached; the miss offers the revive with the points it lacked, declining it shows the
// level reached, and playing again, now or after a restart of the game, resumes at the saved level.
TEST(SinglePlayer, SavesEachPassedLevelAndResumesThereAfterAMiss) {
  e2e::TempDir dir;
  int savedLevel = 0, savedTotal = 0;
  {
    Session s(dir.str(), 1);
    e2e::EnterFirstGame(s, e2e::kSinglePlayerButton);
    ContestPlayer player(s);
    nlohmann::json b = player.WaitForBoard();
    EXPECT_EQ(b["curLevel"], 0);
    EXPECT_EQ(s.State()["curGameMode"], "PVE");
    ExpectPlayingAlone(s, 0);
    EXPECT_EQ(Stored(s), Record(0, 0)) << "the first start writes the new record";

    Ending e = Ending::NextLevel;
    int played = 0;
    for (; played < 8 && e == Ending::NextLevel; ++played) {
      b = player.WaitForBoard();
      const int level = b["curLevel"];
      e = player.PlayLevel(Strategy::Greedy);
      ASSERT_NE(e, Ending::Win) << "nobody to beat: a passed level always leads on";
      ASSERT_NE(e, Ending::Stuck);
      if (e != Ending::NextLevel) break;
      const nlohmann::json st = s.State();
      EXPECT_EQ(st["curLevel"], level + 1);
      EXPECT_EQ(Stored(s), Record(st["totalScore"], level + 1)) << "saved as the next level starts";
      ExpectPlayingAlone(s, level + 1);
    }
    ASSERT_EQ(e, Ending::Revive) << "seed 1 no longer leads the greedy player to a miss; pick another seed";
    ASSERT_GT(played, 0) << "seed 1 misses the first level; pick another seed";
    EXPECT_EQ(Kills(s), 0);

    const nlohmann::json st = s.State();
    savedLevel = st["curLevel"];
    savedTotal = st["totalScore"].get<int>() - st["curLevelScore"].get<int>();
    const int line = b["line"];
    EXPECT_EQ(Stored(s), Record(savedTotal, savedLevel)) << "a miss saves nothing";
    EXPECT_EQ(
        s.Text("Revive/txt_tip"),
        "还差<size=110><color=red>" + std::to_string(line - st["totalScore"].get<int>()) + "</color></size>分就过关了");

    s.Click("Revive/btn_no");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Defeat"));
    EXPECT_EQ(s.Text("Defeat/txt_tip"), "你闯到了" + LevelName(savedLevel));
    EXPECT_EQ(s.Text("Defeat/txt_hint"), "进度已保存，下次从" + LevelName(savedLevel) + "继续");

    // Playing again starts the mode anew from the record: the missed board's points are gone.
    s.Click("Defeat/btn_yes");
    b = player.WaitForBoard();
    EXPECT_EQ(b["curLevel"], savedLevel);
    EXPECT_EQ(s.State()["totalScore"], savedTotal);
    EXPECT_EQ(s.State()["dic_props"]["revive"], false);
    ExpectPlayingAlone(s, savedLevel);

    e2e::LeaveGame(s);
  }
  // Another day: the main menu's single-player button resumes at the saved level and total.
  Session s(dir.str(), 2);
  e2e::EnterGame(s, e2e::kSinglePlayerButton);
  ContestPlayer player(s);
  nlohmann::json b = player.WaitForBoard();
  EXPECT_EQ(b["curLevel"], savedLevel);
  EXPECT_EQ(s.State()["totalScore"], savedTotal);
  EXPECT_EQ(s.Text("Map/txt_level"), "第" + std::to_string(savedLevel + 1) + "关");
  ExpectPlayingAlone(s, savedLevel);
  EXPECT_EQ(Kills(s), 0);
}

// A record on the table's last level with the line nearly reached: the first board passes it, and
// the next level is level 11 with a line 11000 higher on the last level's board, saved with its
// real number, so that the next start resumes there. Had the mode gone back to level 0, its 4000
// line would stand far below the total and every later board would pass at the first tap.
TEST(SinglePlayer, PastTheTableTheLineKeepsRising) {
  e2e::TempDir dir;
  Session s(dir.str(), 3);
  s.Ok("kv playerHead head (1)");
  s.Ok("kv userdata " + Record(84990, 9));
  e2e::EnterGame(s, e2e::kSinglePlayerButton);
  ContestPlayer player(s);
  nlohmann::json b = player.WaitForBoard();
  EXPECT_EQ(b["curLevel"], 9);
  EXPECT_EQ(b["line"], 85000);
  ExpectPlayingAlone(s, 9);

  ASSERT_EQ(player.PlayLevel(Strategy::Greedy), Ending::NextLevel);
  b = player.WaitForBoard();
  const int total = s.State()["totalScore"];
  EXPECT_EQ(b["curLevel"], 10);
  EXPECT_EQ(b["line"], 96000);
  EXPECT_EQ(b["curRow"], 8) << "the last level's board";
  EXPECT_EQ(s.Text("Map/txt_score/txt_nextScore"), "96000");
  EXPECT_EQ(s.Text("Map/txt_level"), "第11关");
  EXPECT_EQ(Stored(s), Record(total, 10));
  ExpectPlayingAlone(s, 10);
  EXPECT_EQ(Kills(s), 0);

  e2e::LeaveGame(s);
  s.Click(e2e::kSinglePlayerButton);
  ASSERT_TRUE(e2e::AwaitScreen(s, "Map"));
  b = player.WaitForBoard();
  EXPECT_EQ(b["curLevel"], 10);
  EXPECT_EQ(b["line"], 96000);
  EXPECT_EQ(s.State()["totalScore"], total);
}

}  // namespace
