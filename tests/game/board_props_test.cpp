// Props on the board: the rainbow row over full and gapped columns, the warning, the hammer that
// settles a board, the two-stage shuffle, and how props are treated while the board is busy or settled.
#include <gtest/gtest.h>

#include <map>

#include "engine/text.h"
#include "game/media/IOManager.h"
#include "tests/game/board_fixture.h"

namespace board_test {
namespace {

class BoardPropsTest : public BoardTest {
 protected:
  std::map<CellColor, int> Colours() {
    std::map<CellColor, int> out;
    for (int i = 0; i < map->SlotCount(); ++i)
      if (Cell* c = map->SlotCell(i); c && c->state != CellState::dead) ++out[c->color];
    return out;
  }
  engine::Vec2 Pos(Cell* c) { return c->object().rect().anchoredPosition; }
  // What the rainbow row would carry if the effect template is not among the game's data yet.
  void GiveEffects() {
    for (int i = 0; i < map->SlotCount(); ++i) {
      Cell* c = map->SlotCell(i);
      if (c && c->color == CellColor::rainbow && !c->object().Find("rainbow(Clone)"))
        world->CreateObject("rainbow(Clone)", &c->object());
    }
  }
};

TEST_F(BoardPropsTest, RainbowRowFallsIntoTheGapOfEveryColumn) {
  Board({".....", ".....", "pygbu", "ygbup"});
  Dispatch(EventName::Rainbow);
  EXPECT_TRUE(MaskUp());
  for (int j = 0; j < 5; ++j) {
    Cell* c = map->GetCurrent(j, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->color, CellColor::rainbow);
    EXPECT_EQ(c->id, 15 + j);  // created in the extra row's slots
    // It starts above the board and falls one row.
    EXPECT_EQ(Pos(c), (engine::Vec2{260.0f * j, 780}));
  }
  RunToRest();
  EXPECT_EQ(Picture(), (Rows{".....", "rrrrr", "pygbu", "ygbup"}));
  EXPECT_FALSE(MaskUp());
}

TEST_F(BoardPropsTest, RainbowOverAFullColumnWaitsAndASecondRowIsRefused) {
  Board({".....", ".ygbu", "pygbu"});
  Dispatch(EventName::Rainbow);
  RunToRest();
  const Rows after = Picture();
  EXPECT_EQ(after, (Rows{".rrrr", "rygbu", "pygbu"}));
  Dispatch(EventName::Rainbow);
  EXPECT_EQ(Picture(), after);
  EXPECT_FALSE(MaskUp());
  engine::Object* content = world->Find("DiagConfirm/img_box/txt_content");
  ASSERT_NE(content, nullptr) << "the notice dialog was not shown";
  EXPECT_TRUE(world->Find("DiagConfirm")->activeSelf());
  EXPECT_EQ(content->GetComponent<engine::Text>()->text(), "彩虹冰块还未完全清除");
  EXPECT_EQ(world->Find("DiagConfirm/img_box/txt_title")->GetComponent<engine::Text>()->text(), "提示");
  EXPECT_EQ(world->Find("DiagConfirm/img_box/btn_yes/Text")->GetComponent<engine::Text>()->text(), "确定");
}

TEST_F(BoardPropsTest, RainbowBlocksCarryTheirEffect) {
  if (!IOManager::Instance()->LoadUIFeedback("rainbow")) GTEST_SKIP() << "no Prefab/UIFeedback/rainbow in the data";
  Board({".....", ".....", "pygbu"});
  engine::Log::TakeRecorded();
  Dispatch(EventName::Rainbow);
  for (const auto& line : engine::Log::TakeRecorded()) EXPECT_NE(line.rfind("error", 0), 0u) << line;
  for (int j = 0; j < 5; ++j) {
    Cell* c = map->GetCurrent(j, 1);
    engine::Object* fx = c->object().Find("rainbow(Clone)");
    ASSERT_NE(fx, nullptr);
    engine::Vec3 a = c->object().position(), b = fx->position();
    EXPECT_NEAR(b.x - a.x, 0.25f, 1e-4);
    EXPECT_NEAR(b.y - a.y, 0.25f, 1e-4);
  }
}

TEST_F(BoardPropsTest, HammerThatLeavesNoGroupSettlesTheBoard) {
  Board({".....", ".....", "pp..."});
  Dispatch(EventName::Drill);
  Tap(0, 0);
  EXPECT_TRUE(map->isSettlement);
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 1 40"});
  EXPECT_TRUE(world->Find("Revive")->activeSelf());
}

TEST_F(BoardPropsTest, ShuffleDealsTheSameColoursAnewAndKeepsEveryBlocksPlace) {
  Generate(21, 0, 9, 4);
  Step();
  std::vector<engine::Ref<Cell>> cells;
  std::vector<CellColor> before;
  for (int i = 0; i < 45; ++i) {
    cells.emplace_back(map->SlotCell(i));
    before.push_back(map->SlotCell(i)->color);
  }
  auto counts = Colours();
  engine::Random::Seed(3);
  Dispatch(EventName::Rearrange);
  // A random permutation drawn position by position from what is left.
  engine::Random::Seed(3);
  std::vector<CellColor> pool = before;
  for (int i = 0; i < 45; ++i) {
    int at = engine::Random::Range(0, static_cast<int>(pool.size()));
    EXPECT_EQ(cells[static_cast<size_t>(i)]->color, pool[static_cast<size_t>(at)]) << i;
    pool.erase(pool.begin() + at);
    EXPECT_EQ(map->SlotCell(i), cells[static_cast<size_t>(i)].get());
    EXPECT_EQ(cells[static_cast<size_t>(i)]->x, i % 5);
    EXPECT_EQ(cells[static_cast<size_t>(i)]->y, i / 5);
    EXPECT_EQ(map->model().color(i), cells[static_cast<size_t>(i)]->color);
    auto* image = cells[static_cast<size_t>(i)]->object().Find("Image")->GetComponent<engine::Image>();
    EXPECT_EQ(image->sprite(),
              res->LoadSprite("atlas_cell/" + std::string(ToString(cells[static_cast<size_t>(i)]->color))));
  }
  EXPECT_EQ(Colours(), counts);
  EXPECT_TRUE(MaskUp());
  Step();
  EXPECT_EQ(CountPrefix(Heard(), "item"), 1);
}

TEST_F(BoardPropsTest, ShuffleGathersRestsAThirdOfASecondAndSpreadsAtRandomSpeeds) {
  Generate(8);
  Step();
  const engine::Vec2 centre = map->centerCell;
  Cell* corner = map->SlotCell(0);
  Dispatch(EventName::Rearrange);
  std::vector<float> steps;
  int frames = 0;
  while (map->moveToCenter) {
    engine::Vec2 a = Pos(corner);
    Step();
    ++frames;
    ASSERT_LT(frames, 300);
    engine::Vec2 d = Pos(corner) - a;
    float moved = d.Length();
    if (Pos(corner) != centre && moved > 0) steps.push_back(moved);
    EXPECT_TRUE(MaskUp());
  }
  for (int i = 0; i < 45; ++i) EXPECT_EQ(Pos(map->SlotCell(i)), centre) << i;
  ASSERT_GT(steps.size(), 3u);
  float lo = steps[0], hi = steps[0];
  for (float s : steps) {
    EXPECT_GE(s, 800.0f / 60 - 1e-3f);
    EXPECT_LE(s, 1280.0f / 60 + 1e-3f);
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  EXPECT_GT(hi - lo, 0.5f) << "a new speed is drawn every frame";
  // The rest at the centre: 0.3 s with nothing moving.
  for (int k = 0; k < 18; ++k) {
    Step();
    EXPECT_EQ(Pos(corner), centre) << k;
    EXPECT_TRUE(MaskUp());
  }
  RunToRest();
  for (int i = 0; i < 45; ++i)
    EXPECT_EQ(Pos(map->SlotCell(i)), (engine::Vec2{260.0f * (i % 5), 260.0f * (i / 5)})) << i;
  EXPECT_FALSE(MaskUp());
}

TEST_F(BoardPropsTest, RainbowEffectsTravelWithTheRainbowColour) {
  Board({".....", "ygbup", "pygbu", "ygbup"});  // full columns: the rainbow row waits on top
  Dispatch(EventName::Rainbow);
  RunToRest();
  GiveEffects();
  std::vector<engine::Ref<engine::Object>> effects;
  for (int j = 0; j < 5; ++j) effects.emplace_back(map->GetCurrent(j, 3)->object().Find("rainbow(Clone)"));
  engine::Random::Seed(17);
  Dispatch(EventName::Rearrange);
  int rainbows = 0;
  for (int i = 0; i < map->SlotCount(); ++i) {
    Cell* c = map->SlotCell(i);
    if (!c) continue;
    engine::Object* fx = c->object().Find("rainbow(Clone)");
    if (c->color == CellColor::rainbow) {
      ++rainbows;
      ASSERT_NE(fx, nullptr) << "slot " << i;
      EXPECT_NE(std::find(effects.begin(), effects.end(), engine::Ref<engine::Object>(fx)), effects.end());
    } else {
      EXPECT_EQ(fx, nullptr) << "slot " << i;
    }
  }
  EXPECT_EQ(rainbows, 5);
  for (auto& fx : effects) EXPECT_TRUE(fx);
}

TEST_F(BoardPropsTest, ShuffleOfABoardWithoutBlocksEndsRightAfterThePause) {
  Board(Rows(10, "....."));
  Dispatch(EventName::Rearrange);
  EXPECT_TRUE(MaskUp());
  Step();  // the gathering finds nothing to gather
  EXPECT_FALSE(map->moveToCenter);
  Step(18);
  EXPECT_TRUE(MaskUp());
  Step();
  EXPECT_FALSE(MaskUp());
}

// Props while the next-level sequence takes the settled board down: nothing of the board is moved
// or touched, and each prop is handed back to the player.
TEST_F(BoardPropsTest, PropsDuringTheSettlementAreRefusedAndHandedBack) {
  AddOpponents(9);
  Board({".....", "yyybg", "pgugb", "ppbuy"}, 100);
  Tap(0, 0);  // three pinks; nothing pairs afterwards
  Step(12);
  ASSERT_TRUE(map->isSettlement);
  ASSERT_TRUE(map->HasBoard());
  const long long settled = Frame();
  Step(5);
  const Rows before = Picture();
  std::vector<engine::Vec2> positions;
  for (int i = 0; i < map->SlotCount(); ++i)
    if (Cell* c = map->SlotCell(i)) positions.push_back(Pos(c));
  GlobalData* g = GlobalData::Instance();
  g->dic_props["rainbow"] = g->dic_props["drill"] = g->dic_props["rearrange"] = true;  // as the buttons set them
  journal.lines.clear();
  Dispatch(EventName::Rainbow);
  Dispatch(EventName::Rearrange);
  Dispatch(EventName::Drill);
  EXPECT_EQ(Picture(), before);
  size_t k = 0;
  for (int i = 0; i < map->SlotCount(); ++i)
    if (Cell* c = map->SlotCell(i)) {
      EXPECT_EQ(Pos(c), positions[k++]);
    }
  EXPECT_FALSE(map->isDrill);
  EXPECT_FALSE(map->moveToCenter);
  EXPECT_FALSE(g->dic_props["rainbow"]);
  EXPECT_FALSE(g->dic_props["drill"]);
  EXPECT_FALSE(g->dic_props["rearrange"]);
  EXPECT_EQ(journal.Only("InitProps"), (Rows{"InitProps 1010", "InitProps 1000", "InitProps 0000"}));
  EXPECT_EQ(journal.Only("DrillDone"), Rows{"DrillDone"}) << "the refused hammer's hint must go";
  // The sequence goes on as before: 12 blocks left, 12 × 0.2 s + 0.6 s.
  while (journal.FrameOf("NextLevel") < 0 && Frame() < settled + 400) Step();
  EXPECT_EQ(journal.FrameOf("NextLevel"), settled + 180);
}

TEST_F(BoardPropsTest, APropWaitingWhenTheBoardSettlesIsHandedBack) {
  AddOpponents(9);
  Board({".....", ".....", "ppyb."}, 100);
  Tap(0, 0);
  Step(2);
  GlobalData::Instance()->dic_props["rainbow"] = true;
  Dispatch(EventName::Rainbow);
  ASSERT_EQ(map->pendingProps().size(), 1u);
  Step(10);  // the last pink goes, the board settles, the next-level sequence starts
  ASSERT_TRUE(map->isSettlement);
  EXPECT_TRUE(map->pendingProps().empty());
  EXPECT_FALSE(GlobalData::Instance()->dic_props["rainbow"]);
  EXPECT_EQ(journal.Only("InitProps"), Rows{"InitProps 0000"});
  for (int i = 0; i < map->SlotCount(); ++i) {
    Cell* c = map->SlotCell(i);
    EXPECT_TRUE(!c || c->color != CellColor::rainbow) << i;
  }
}

TEST_F(BoardPropsTest, PropsWithoutABoardAreHandedBack) {
  GlobalData::Instance()->dic_props["rearrange"] = true;
  Dispatch(EventName::Rearrange);
  EXPECT_FALSE(GlobalData::Instance()->dic_props["rearrange"]);
  EXPECT_EQ(journal.Only("InitProps").size(), 1u);
  GlobalData::Instance()->dic_props["drill"] = true;
  Dispatch(EventName::Drill);
  EXPECT_FALSE(GlobalData::Instance()->dic_props["drill"]);
  EXPECT_EQ(journal.Only("DrillDone"), Rows{"DrillDone"});
}

// A hammer armed while the last removal runs outlives its board when the board is cleared at once
// (a miss, a win without opponents, leaving the game): its end is told like a use, so that the
// hint does not stay over the next board, where nothing is armed.
TEST_F(BoardPropsTest, AnArmedHammerEndingWithItsBoardIsToldLikeAUse) {
  Board({".....", "yyybg", "pgugb", "ppbuy"}, 1000000);
  Tap(0, 0);  // three pinks; nothing pairs afterwards: a miss
  Dispatch(EventName::Drill);
  ASSERT_TRUE(map->isDrill);
  Step(12);
  ASSERT_TRUE(map->isSettlement);
  EXPECT_FALSE(map->HasBoard());
  EXPECT_FALSE(map->isDrill);
  EXPECT_EQ(journal.Only("DrillDone"), Rows{"DrillDone"});
  Dispatch(EventName::ClearMap);  // no hammer armed: nothing more to tell
  EXPECT_EQ(journal.Only("DrillDone"), Rows{"DrillDone"});
}

// A rainbow row asked for while a group is being removed waits for the board to come to rest, so
// the removal still takes every marked block exactly once.
TEST_F(BoardPropsTest, ARainbowRowDuringARemovalWaitsForRest) {
  Board({".....", "ybgby", "pbygb", "ppppy"});
  Tap(0, 0);
  Step(3);
  Dispatch(EventName::Rainbow);
  EXPECT_EQ(map->pendingProps().size(), 1u);
  EXPECT_EQ(map->GetCurrent(0, 3), nullptr);
  int frames = 0;
  while (map->pendingProps().size() == 1u) {
    Step();
    ASSERT_LT(++frames, 400);
  }
  EXPECT_EQ(journal.Only("Combo"), Rows{"Combo 5 520"});
  RunToRest();
  for (int i = 0; i < map->SlotCount(); ++i)
    if (Cell* c = map->SlotCell(i)) {
      EXPECT_NE(c->state, CellState::locked) << i;
    }
  // Each rainbow sank as far as the removal left room; over the full column 4 it waits on top.
  EXPECT_EQ(Picture(), (Rows{"xxxxr", "xrrry", "rbgbb", "ybygy"}));
}

TEST_F(BoardPropsTest, AShuffleDuringAFallWaitsAndEveryBlockEndsInItsSlot) {
  Board({".....", "gybgy", "pbgyb", "pyybg"});
  Tap(0, 0);
  Step(8);
  ASSERT_FALSE(map->dic_fall.empty());
  Dispatch(EventName::Rearrange);
  EXPECT_FALSE(map->moveToCenter);
  RunToRest();
  for (int i = 0; i < map->SlotCount(); ++i)
    if (Cell* c = map->SlotCell(i); c && c->state != CellState::dead) {
      EXPECT_EQ(Pos(c), (engine::Vec2{260.0f * (i % 5), 260.0f * (i / 5)})) << i;
    }
  EXPECT_FALSE(MaskUp());
}

// A shuffle asked for while the columns close starts in the frame they finish; the mask stays up until
// the shuffle has spread the blocks again. The closing wave once left a flag behind that dropped the
// mask a frame later, mid-gather: a tap then started a fall on blocks flying to the centre, the two
// motions pulled the same blocks to different places, and the board stayed masked for ever.
TEST_F(BoardPropsTest, AShuffleAfterTheColumnsCloseKeepsTheMaskUpUntilItEnds) {
  // Five rows, so that the shuffle's gathering point (slot 22) is on the board.
  Board({".....", "pygbu", "pbuyg", "pugby", "pybgu", "pygbu"});
  Tap(0, 0);
  int frames = 0;
  while (map->dic_moveLeft.empty()) {
    Step();
    ASSERT_LT(++frames, 400) << "the columns never began to close";
  }
  Dispatch(EventName::Rearrange);
  ASSERT_EQ(map->pendingProps().size(), 1u);
  bool shuffled = false;
  for (frames = 0; frames < 2000 && (!shuffled || map->moveToCenter || map->moveFromCenter || MaskUp()); ++frames) {
    Step();
    shuffled = shuffled || map->moveToCenter;
    if (map->moveToCenter || map->moveFromCenter) {
      ASSERT_TRUE(MaskUp()) << "frame " << frames;
    }
  }
  EXPECT_TRUE(shuffled);
  EXPECT_FALSE(MaskUp());
  for (int i = 0; i < map->SlotCount(); ++i)
    if (Cell* c = map->SlotCell(i); c && c->state != CellState::dead) {
      EXPECT_EQ(Pos(c), (engine::Vec2{260.0f * (i % 5), 260.0f * (i / 5)})) << i;
    }
}

}  // namespace
}  // namespace board_test
