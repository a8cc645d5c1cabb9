// Whole contests by greedy taps with the props used at random moments, the way a restless player
// goes at it. The hammer is also kept for a won board's last pair: its tap ends the board, and the
// next-level sequence destroys the tapped block in that very frame, which the driver's answer to
// the tap must survive.
#include <random>
#include <string>

#include "tests/e2e/contest.h"

namespace {

using e2e::Board;
using e2e::ContestPlayer;
using e2e::Ending;
using e2e::Group;
using e2e::Session;

struct Props {
  bool drill = false, rainbow = false, rearrange = false;
};

Props Used(Session& s) {
  nlohmann::json p = s.State()["dic_props"];
  return {p.value("drill", true), p.value("rainbow", true), p.value("rearrange", true)};
}

// Presses a prop's button and confirms its dialog; the board takes taps again once it is at rest.
void UseProp(Session& s, ContestPlayer& player, const std::string& button) {
  s.Click("Map/img_props/" + button);
  ASSERT_TRUE(e2e::AwaitScreen(s, "DiagSelection")) << button;
  s.Click("DiagSelection/img_box/btn_yes");
  player.WaitForBoard();
}

class PropsContest {
 public:
  PropsContest(Session& s, unsigned seed) : s_(s), player_(s), rng_(seed) {}

  // Plays one board; returns how it ended.
  Ending PlayLevel() {
    nlohmann::json b = player_.WaitForBoard();
    const int level = b.value("curLevel", -1);
    for (int moves = 0; moves < 200; ++moves) {
      b = player_.WaitForBoard();
      if (b.value("isSettlement", false) || !b.value("board", false)) break;
      Board now;
      if (std::string why = now.FromDriver(b); !why.empty()) {
        ADD_FAILURE() << "the board at rest cannot be read: " << why;
        break;
      }
      e2e::GroupList groups = e2e::Groups(now);
      if (groups.empty()) break;  // the game settles by itself
      const Props used = Used(s_);
      const nlohmann::json st = s_.State();
      const bool lastPair = groups.count == 1 && groups.at[0].size == 2;
      const bool linePassed = st["totalScore"].get<int>() + e2e::Points(1) >= b["line"].get<int>();
      Group move;
      e2e::GreedyMove(now, &move);
      if (!used.drill && lastPair && linePassed) {
        UseProp(s_, player_, "btn_drill");
        ++hammerEnds_;
        b = player_.WaitForBoard();
        player_.TapBlock(b, move.x, move.y);
        break;  // that was the board's last block
      }
      if (std::uniform_int_distribution<int>(0, 9)(rng_) == 0) {
        const int pick = std::uniform_int_distribution<int>(0, 2)(rng_);
        if (pick == 0 && !used.rainbow) {
          UseProp(s_, player_, "btn_rainbow");
          continue;
        }
        if (pick == 1 && !used.rearrange) {
          UseProp(s_, player_, "btn_rearrange");
          continue;
        }
        if (pick == 2 && !used.drill) {
          // The hammer on any block, not only on a group.
          UseProp(s_, player_, "btn_drill");
          b = player_.WaitForBoard();
          if (!now.FromDriver(b).empty() || now.live == 0) break;
          int k = std::uniform_int_distribution<int>(0, now.live - 1)(rng_);
          for (int x = 0; x < e2e::kColumns; ++x)
            for (int y = 0; y < now.height[static_cast<size_t>(x)]; ++y)
              if (k-- == 0) move = Group{x, y, 1, now.at(x, y)};
          if (!player_.TapBlock(b, move.x, move.y)) break;
          continue;
        }
      }
      if (!player_.TapBlock(b, move.x, move.y)) break;
    }
    return player_.AwaitEnding(level);
  }

  int hammerEnds() const { return hammerEnds_; }

 private:
  Session& s_;
  ContestPlayer player_;
  std::mt19937 rng_;
  int hammerEnds_ = 0;
};

// Seed 2: the greedy player passes boards with a hammer on the last pair and ends up on a result
// screen; the driver answers every tap on the way, including the one whose block is gone at once.
TEST(PropsContest, GreedyContestWithPropsAtRandomMomentsComesThrough) {
  e2e::TempDir dir;
  Session s(dir.str(), 2);
  e2e::EnterFirstContest(s);
  PropsContest contest(s, 2);

  Ending e = Ending::NextLevel;
  int games = 1;
  for (int n = 0; n < 30 && e != Ending::Win && games <= 2; ++n) {
    e = contest.PlayLevel();
    ASSERT_NE(e, Ending::Stuck) << "board " << n << " never ended";
    if (e == Ending::Revive) s.Click("Revive/btn_yes");
    if (e == Ending::Defeat) {
      s.Click("Defeat/btn_yes");
      ++games;
    }
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(contest.hammerEnds(), 0) << "seed 2 never ended a won board with the hammer; pick another seed";
  // The game is still there and answers.
  EXPECT_TRUE(s.Ok("board").value("ok", false));
}

}  // namespace
