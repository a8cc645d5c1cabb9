// Plays the contest through the driver as a player would: waits until the board takes taps, taps
// blocks at their place on the screen, and tells how each board ended.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/board_player.h"
#include "tests/e2e/session.h"

namespace e2e {

enum class Strategy { Greedy, Beam };

// How a board ended, read from the screens and the board that follow it.
enum class Ending { NextLevel, Revive, Defeat, Win, Stuck };

inline const char* ToString(Ending e) {
  switch (e) {
    case Ending::NextLevel:
      return "next level";
    case Ending::Revive:
      return "revive offer";
    case Ending::Defeat:
      return "defeat";
    case Ending::Win:
      return "win";
    case Ending::Stuck:
      return "stuck";
  }
  return "?";
}

// True when `screen` is the top screen and no other screen is still opening or closing.
inline bool Settled(Session& s, const std::string& screen) {
  nlohmann::json sc = s.Ok("screens");
  if (!sc["top"].is_string() || sc["top"] != screen || !sc["pending"].is_null()) return false;
  for (auto& [name, state] : sc["loaded"].items()) {
    if (state == "inactive") continue;
    bool registered = false;
    for (auto& [chair, shown] : sc["ui"].items()) registered = registered || shown == name;
    if (!registered) return false;
  }
  return true;
}

// Steps in long frames until `screen` is the top screen and every screen that was closing has
// gone; false if it never gets there.
inline bool AwaitScreen(Session& s, const std::string& screen, int maxFrames = 400, double dt = 0.05) {
  for (int f = 0; f < maxFrames; f += 2) {
    if (Settled(s, screen)) return true;
    s.Step(2, dt);
  }
  return Settled(s, screen);
}

// The main menu's buttons into a game.
inline constexpr const char* kContestButton = "Main/menu/btn_pvp";
inline constexpr const char* kSinglePlayerButton = "Main/menu/btn_pve";

// The road of a first start, by clicks: avatar choice, launch screen, main menu, the game behind
// `button`, and the how-to-play screen closed as soon as its countdown lets it. Ends with the
// in-game screen on top.
inline void EnterFirstGame(Session& s, const char* button, const std::string& avatar = "head (2)") {
  ASSERT_TRUE(AwaitScreen(s, "SelectHead"));
  s.Click("SelectHead/img_panel/heads/" + avatar);
  ASSERT_TRUE(AwaitScreen(s, "Launch"));
  s.Click("Launch/btn_goMain");
  ASSERT_TRUE(AwaitScreen(s, "Main"));
  s.Click(button);
  ASSERT_TRUE(AwaitScreen(s, "HowToPlay"));
  for (int f = 0; f < 40 && !s.Find("HowToPlay/btn_ok").value("interactable", false); ++f) s.Step(1, 0.25);
  s.Click("HowToPlay/btn_ok");
  ASSERT_TRUE(AwaitScreen(s, "Map"));
}

inline void EnterFirstContest(Session& s, const std::string& avatar = "head (2)") {
  EnterFirstGame(s, kContestButton, avatar);
}

// The road of a returning player: launch screen, main menu, the game behind `button`.
inline void EnterGame(Session& s, const char* button) {
  ASSERT_TRUE(AwaitScreen(s, "Launch"));
  s.Click("Launch/btn_goMain");
  ASSERT_TRUE(AwaitScreen(s, "Main"));
  s.Click(button);
  ASSERT_TRUE(AwaitScreen(s, "Map"));
}

inline void EnterContest(Session& s) {
  EnterGame(s, kContestButton);
}

// The in-game close button opens the pause dialog; its leave button ends the game.
inline void LeaveGame(Session& s) {
  s.Click("Map/btn_close");
  ASSERT_TRUE(AwaitScreen(s, "Pause"));
  s.Click("Pause/img_box/btn_leave");
  ASSERT_TRUE(AwaitScreen(s, "Main"));
}

class ContestPlayer {
 public:
  explicit ContestPlayer(Session& s, int beamWidth = 300) : s_(s), beamWidth_(beamWidth) {}

  // Frame length while waiting: long frames keep the suite fast; the motion and the removal pauses
  // are measured in game time, so they come out the same.
  static constexpr double kDt = 0.05;

  // Steps until the board takes a tap (it exists, nothing moves, the mask is down, and no other
  // screen or the matchmaking veil is still up, not even in its closing animation) or its settlement
  // has begun. Returns the last `board` answer.
  nlohmann::json WaitForBoard(int maxFrames = 1200) {
    // The mask is up while anything on the board moves, and stays up once the settlement has begun;
    // it is cheap to ask for, the whole board is not.
    for (int f = 0, masked = 0; f < maxFrames; f += 2) {
      const bool mask = s_.Active("Map/img_mask");
      if (!mask || ++masked % 8 == 0) {
        nlohmann::json b = s_.Ok("board");
        if (b.value("isSettlement", false)) return b;
        const bool busy = b.value("mask", true) || b.value("removing", true) || !b.value("atRest", false);
        if (b.value("board", false) && !busy && OnlyTheBoardIsUp()) return b;
      }
      s_.Step(2, kDt);
    }
    ADD_FAILURE() << "the board never came to rest";
    return s_.Ok("board");
  }

  // Taps the block at column x, row y where it is drawn, in layout units of the 1440 x 2560
  // reference. A banner of the in-game screen may still take the tap: then it waits and taps again.
  // Returns false if the block could not be tapped.
  bool TapBlock(const nlohmann::json& board, int x, int y) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      const nlohmann::json* slot = nullptr;
      for (const auto& sl : board["slots"])
        if (sl["x"] == x && sl["y"] == y && sl.value("exists", false)) slot = &sl;
      if (!slot) {
        ADD_FAILURE() << "no block at " << x << "," << y;
        return false;
      }
      const double px = (*slot)["screen"][0], py = (*slot)["screen"][1];
      const double scale = 2560.0 / s_.height();
      nlohmann::json r = s_.Ok("tap " + std::to_string(px * scale) + " " + std::to_string((s_.height() - py) * scale));
      const std::string target = r["target"].is_string() ? r["target"].get<std::string>() : "";
      // Blocks sit under the contest's board root or under the single-player one.
      if (target.find("/Map/img_pvpMask/root_pvp/") != std::string::npos ||
          target.find("/Map/root_pve/") != std::string::npos) {
        ++taps_;
        return true;
      }
      if (target.find("/Map/") == std::string::npos) {
        ADD_FAILURE() << "a tap on the block at " << x << "," << y << " landed on " << target;
        return false;
      }
      s_.Step(4, kDt);
      nlohmann::json again = WaitForBoard();
      if (again.value("isSettlement", false)) return false;
    }
    ADD_FAILURE() << "the block at " << x << "," << y << " never took a tap";
    return false;
  }

  // Plays the current board to its end with the strategy; returns the last board answer.
  nlohmann::json PlayBoard(Strategy strategy) {
    Plan plan;
    size_t next = 0;
    Board expected;
    bool haveExpected = false;
    for (int moves = 0; moves < 200; ++moves) {
      nlohmann::json b = WaitForBoard();
      if (b.value("isSettlement", false) || !b.value("board", false)) return b;
      Board now;
      std::string why = now.FromDriver(b);
      if (!why.empty()) {
        ADD_FAILURE() << "the board at rest cannot be read: " << why;
        return b;
      }
      // Removal and gravity are deterministic: the board at rest must be the one the rules give.
      if (haveExpected && !(expected == now)) {
        ADD_FAILURE() << "after the last tap the board is\n"
                      << now.ToString() << "but the rules give\n"
                      << expected.ToString();
        haveExpected = false;
      }
      Group move;
      if (strategy == Strategy::Greedy) {
        if (!GreedyMove(now, &move)) return b;  // the game must settle by itself
      } else {
        if (!haveExpected || next >= plan.taps.size()) {
          plan = BeamPlan(now, beamWidth_);
          next = 0;
          if (plan.taps.empty()) return b;
        }
        move = FindGroup(now, plan.taps[next++]);
      }
      expected = Remove(now, move);
      haveExpected = true;
      if (!TapBlock(b, move.x, move.y)) return s_.Ok("board");
      if (Groups(expected).empty()) return s_.Ok("board");  // that was the last group: the board settles
    }
    ADD_FAILURE() << "a board that never ends";
    return s_.Ok("board");
  }

  // After a settlement: steps until the next level's board takes taps, or a result screen is up.
  Ending AwaitEnding(int levelPlayed, int maxFrames = 2400) {
    for (int f = 0; f < maxFrames; f += 4) {
      const std::string top = s_.TopScreen();
      if (top == "Revive") return Ending::Revive;
      if (top == "Defeat") return Ending::Defeat;
      if (top == "Win") return Ending::Win;
      // The level manager moves the level on as it builds the next board.
      if (s_.State().value("curLevel", -1) > levelPlayed) {
        // Blocks listen for taps from their first frame on: a tap in the frame that built them is lost.
        s_.Step(1, kDt);
        WaitForBoard();
        return Ending::NextLevel;
      }
      s_.Step(4, kDt);
    }
    return Ending::Stuck;
  }

  // Plays one board and waits for what follows it.
  Ending PlayLevel(Strategy strategy) {
    nlohmann::json b = WaitForBoard();
    const int level = b.value("curLevel", -1);
    PlayBoard(strategy);
    return AwaitEnding(level);
  }

  int taps() const { return taps_; }

 private:
  bool OnlyTheBoardIsUp() {
    nlohmann::json sc = s_.Ok("screens");
    for (auto& [name, state] : sc["loaded"].items())
      if (name != "Map" && state != "inactive") return false;
    return sc["pending"].is_null() && !s_.Active("Map/img_loading");
  }

  static Group FindGroup(const Board& b, Tap t) {
    Marks tapped;
    if (b.Has(t.x, t.y) && Flood(b, t.x, t.y, &tapped) >= 2) return Group{t.x, t.y, 0, b.at(t.x, t.y)};
    ADD_FAILURE() << "the plan taps " << t.x << "," << t.y << ", which is in no group";
    return Group{t.x, t.y, 0, 0};
  }

  Session& s_;
  int beamWidth_;
  int taps_ = 0;
};

}  // namespace e2e
