// Play without a mouse and the look before the tap, through the real binary: the menu by keys, a
// contest played by keys alone to scoring breaks and props, the glow of the group under the mouse
// (and none for a finger, under a dialog or during motion), and keys that mean nothing on a screen.
#include <string>

#include "tests/e2e/contest.h"

namespace {

using e2e::Board;
using e2e::ContestPlayer;
using e2e::Session;

// Presses a key; the answer names the focused button (null while the board has the keys).
std::string Key(Session& s, const std::string& name) {
  nlohmann::json r = s.Ok("key " + name);
  return r["focus"].is_string() ? r["focus"].get<std::string>() : std::string();
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Steps until a button whose path ends with `tail` has the focus (a screen's buttons take keys once
// they are in place), pressing `other`, a key that does nothing, to ask.
bool AwaitFocus(Session& s, const std::string& tail) {
  for (int f = 0; f < 200; ++f) {
    if (EndsWith(Key(s, "other"), tail)) return true;
    s.Step(1, 0.05);
  }
  return false;
}

// The road of a first start by keys alone: the avatar, the launch screen, the main menu's contest,
// the how-to-play screen once its countdown lets it go.
void EnterFirstContestByKeys(Session& s) {
  ASSERT_TRUE(e2e::AwaitScreen(s, "SelectHead"));
  Key(s, "tab");  // the focus appears on the avatar nearest the middle
  Key(s, "right");
  const std::string avatar = Key(s, "other");
  ASSERT_NE(avatar.find("/heads/head ("), std::string::npos) << avatar;
  Key(s, "enter");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Launch"));
  EXPECT_EQ(s.State()["str_head"], avatar.substr(avatar.rfind('/') + 1));
  ASSERT_TRUE(AwaitFocus(s, "Launch/btn_goMain"));
  Key(s, "enter");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Main"));
  // The main action, not the close button in the corner, has the focus first.
  ASSERT_TRUE(AwaitFocus(s, e2e::kContestButton));
  Key(s, "space");
  ASSERT_TRUE(e2e::AwaitScreen(s, "HowToPlay"));
  ASSERT_TRUE(AwaitFocus(s, "HowToPlay/btn_ok"));
  Key(s, "enter");
  ASSERT_TRUE(e2e::AwaitScreen(s, "Map"));
}

nlohmann::json Look(Session& s) {
  return s.Ok("look");
}

// Moves the board's cursor to column x, row y by arrows (and WASD, alternately).
void MoveCursor(Session& s, int x, int y, bool wasd) {
  s.Step(1);  // the look follows the board in the frame after a dialog closes over it
  for (int guard = 0; guard < 40; ++guard) {
    nlohmann::json l = Look(s);
    ASSERT_TRUE(l["cursor"].get<bool>()) << l.dump();
    const int cx = l["at"][0], cy = l["at"][1];
    if (cx == x && cy == y) return;
    if (cx < x)
      Key(s, wasd ? "d" : "right");
    else if (cx > x)
      Key(s, wasd ? "a" : "left");
    else if (cy < y)
      Key(s, wasd ? "w" : "up");
    else
      Key(s, wasd ? "s" : "down");
  }
  FAIL() << "the cursor never reached " << x << "," << y;
}

int Total(Session& s) {
  return s.State()["totalScore"].get<int>();
}

// A block's centre in the layout units the driver's tap and hover take.
std::pair<double, double> BlockAt(Session& s, const nlohmann::json& board, int x, int y) {
  for (const auto& sl : board["slots"])
    if (sl["x"] == x && sl["y"] == y && sl.value("exists", false)) {
      const double scale = 2560.0 / s.height();
      return {sl["screen"][0].get<double>() * scale, (s.height() - sl["screen"][1].get<double>()) * scale};
    }
  ADD_FAILURE() << "no block at " << x << "," << y;
  return {0, 0};
}

TEST(Keyboard, AContestByKeysAloneScoresBreaksAndUsesProps) {
  e2e::TempDir dir;
  Session s(dir.str(), 3);
  EnterFirstContestByKeys(s);
  ContestPlayer player(s);
  nlohmann::json b = player.WaitForBoard();
  // The board has the keys now: no button focus, a cursor on the board.
  EXPECT_EQ(Key(s, "other"), "");
  ASSERT_TRUE(Look(s)["cursor"].get<bool>());

  for (int breaks = 0; breaks < 3; ++breaks) {
    b = player.WaitForBoard();
    Board now;
    ASSERT_EQ(now.FromDriver(b), "");
    e2e::Group move;
    ASSERT_TRUE(e2e::GreedyMove(now, &move));
    MoveCursor(s, move.x, move.y, breaks % 2 == 1);
    // The cursor shows what Enter would break, with its points.
    nlohmann::json l = Look(s);
    EXPECT_EQ(static_cast<int>(l["group"].size()), move.size) << l.dump();
    EXPECT_EQ(l["points"], e2e::Points(move.size));
    const int before = Total(s);
    Key(s, breaks == 1 ? "space" : "enter");
    s.Step(40, 0.05);
    EXPECT_EQ(Total(s), before + e2e::Points(move.size)) << "break " << breaks;
  }

  // 1: the rainbow's dialog, its confirm button focused; Enter confirms.
  b = player.WaitForBoard();
  Key(s, "1");
  ASSERT_TRUE(e2e::AwaitScreen(s, "DiagSelection"));
  EXPECT_FALSE(Look(s)["live"].get<bool>());  // the dialog has the keys, not the board
  EXPECT_TRUE(Look(s)["group"].empty());
  ASSERT_TRUE(AwaitFocus(s, "DiagSelection/img_box/btn_yes"));
  Key(s, "enter");
  s.Step(10, 0.05);
  EXPECT_TRUE(s.State()["dic_props"].value("rainbow", false));

  // 2: the hammer; with it armed, Enter hammers the block under the cursor.
  b = player.WaitForBoard();
  Key(s, "2");
  ASSERT_TRUE(e2e::AwaitScreen(s, "DiagSelection"));
  ASSERT_TRUE(AwaitFocus(s, "DiagSelection/img_box/btn_yes"));
  Key(s, "enter");
  b = player.WaitForBoard();
  EXPECT_TRUE(b.value("isDrill", false)) << b.dump().substr(0, 300);
  MoveCursor(s, 0, 0, false);
  nlohmann::json l = Look(s);
  EXPECT_EQ(l["group"].size(), 1u) << l.dump();
  EXPECT_EQ(l["points"], e2e::Points(1));
  const int before = Total(s);
  Key(s, "enter");
  s.Step(40, 0.05);
  EXPECT_EQ(Total(s), before + e2e::Points(1));
  EXPECT_TRUE(s.State()["dic_props"].value("drill", false));
}

TEST(Keyboard, KeysThatMeanNothingDoNothing) {
  e2e::TempDir dir;
  Session s(dir.str(), 5);
  e2e::EnterFirstContest(s);
  ContestPlayer player(s);
  nlohmann::json b = player.WaitForBoard();
  const std::string board = b["slots"].dump();
  const nlohmann::json state = s.State();
  // On the board: Tab, Shift+Tab, an unknown key, and the arrows against the board's edge.
  for (const char* k :
       {"tab", "shift+tab", "other", "left", "left", "left", "down", "down", "down", "down", "down", "down"})
    EXPECT_EQ(Key(s, k), "") << k;
  nlohmann::json l = Look(s);
  EXPECT_EQ(l["at"], nlohmann::json::array({0, 0}));
  s.Step(20, 0.05);
  EXPECT_EQ(s.Ok("board")["slots"].dump(), board);
  EXPECT_EQ(s.State()["totalScore"], state["totalScore"]);
  EXPECT_EQ(s.State()["dic_props"], state["dic_props"]);
  EXPECT_EQ(s.TopScreen(), "Map");
  // A used prop's key does nothing: its button is disabled.
  Key(s, "3");
  ASSERT_TRUE(e2e::AwaitScreen(s, "DiagSelection"));
  ASSERT_TRUE(AwaitFocus(s, "btn_yes"));
  Key(s, "enter");
  player.WaitForBoard();
  Key(s, "3");
  s.Step(20, 0.05);
  EXPECT_EQ(s.TopScreen(), "Map");
  // A name the driver does not know is refused, not guessed at.
  EXPECT_FALSE(s.Do("key f13").value("ok", true));
}

TEST(Hover, TheMouseSeesTheGroupAndItsPointsAFingerDoesNot) {
  e2e::TempDir dir;
  Session s(dir.str(), 7);
  e2e::EnterFirstContest(s);
  ContestPlayer player(s);
  nlohmann::json b = player.WaitForBoard();
  Board now;
  ASSERT_EQ(now.FromDriver(b), "");
  e2e::Group move;
  ASSERT_TRUE(e2e::GreedyMove(now, &move));
  auto [hx, hy] = BlockAt(s, b, move.x, move.y);
  s.Ok("hover " + std::to_string(hx) + " " + std::to_string(hy));
  nlohmann::json l = Look(s);
  EXPECT_EQ(static_cast<int>(l["group"].size()), move.size) << l.dump();
  EXPECT_EQ(l["points"], e2e::Points(move.size));
  EXPECT_FALSE(l["cursor"].get<bool>());  // the mouse's look has no keyboard cursor
  s.Ok("screenshot " + std::string(std::getenv("FROSTPOP_SHOTS") ? std::getenv("FROSTPOP_SHOTS") : dir.str()) +
       "/hover.png");

  // The pointer leaving the window takes the glow with it; a finger never brings it.
  s.Ok("hover off");
  EXPECT_TRUE(Look(s)["group"].empty());
  s.Ok("hover " + std::to_string(hx) + " " + std::to_string(hy));
  ASSERT_FALSE(Look(s)["group"].empty());
  auto [ox, oy] = std::pair<double, double>{720, 2500};  // above the board, on nothing that reacts
  s.Ok("touch " + std::to_string(ox) + " " + std::to_string(oy));
  EXPECT_TRUE(Look(s)["group"].empty());

  // During motion nothing glows, however the mouse stands; at rest again it glows.
  b = player.WaitForBoard();
  ASSERT_EQ(now.FromDriver(b), "");
  ASSERT_TRUE(e2e::GreedyMove(now, &move));
  auto [tx, ty] = BlockAt(s, b, move.x, move.y);
  s.Ok("hover " + std::to_string(tx) + " " + std::to_string(ty));
  s.Ok("tap " + std::to_string(tx) + " " + std::to_string(ty));
  for (int f = 0; f < 6; ++f) {
    s.Ok("hover " + std::to_string(tx) + " " + std::to_string(ty));
    if (s.Active("Map/img_mask")) {
      EXPECT_TRUE(Look(s)["group"].empty()) << "frame " << f;
    }
  }
  // Under a dialog nothing glows either.
  b = player.WaitForBoard();
  ASSERT_EQ(now.FromDriver(b), "");
  ASSERT_TRUE(e2e::GreedyMove(now, &move));
  auto [dx, dy] = BlockAt(s, b, move.x, move.y);
  s.Ok("hover " + std::to_string(dx) + " " + std::to_string(dy));
  ASSERT_FALSE(Look(s)["group"].empty());
  s.Click("Map/img_props/btn_rainbow");
  ASSERT_TRUE(e2e::AwaitScreen(s, "DiagSelection"));
  s.Ok("hover " + std::to_string(dx) + " " + std::to_string(dy));
  EXPECT_TRUE(Look(s)["group"].empty());
  EXPECT_EQ(Look(s)["points"], 0);
}

// A lone block (no partner) shows nothing: a tap there breaks nothing.
TEST(Hover, ALoneBlockShowsNothing) {
  e2e::TempDir dir;
  Session s(dir.str(), 9);
  e2e::EnterFirstContest(s);
  ContestPlayer player(s);
  player.WaitForBoard();
  // Column by column: p y p y p / y p y p y, nothing touches its own colour.
  s.Ok("board_set ..... pypyp ypypy");
  nlohmann::json b = player.WaitForBoard();
  auto [x, y] = BlockAt(s, b, 2, 0);
  s.Ok("hover " + std::to_string(x) + " " + std::to_string(y));
  EXPECT_TRUE(Look(s)["group"].empty());
  EXPECT_EQ(Look(s)["points"], 0);
}

}  // namespace
