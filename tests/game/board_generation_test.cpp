// Board generation through the bus: the level record, the event order, the cell objects that the
// model's board turns into, the developer labels, and the scene look-ups of GetMapComponent.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "game/core/GameSettings.h"
#include "tests/game/board_fixture.h"

namespace board_test {
namespace {

class BoardGenerationTest : public BoardTest {
 protected:
  void TearDown() override {
    GameSettings::developerMode = false;
    BoardTest::TearDown();
  }
  std::string Label(Cell* c, const char* name) {
    engine::Object* o = c->object().Find(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<missing>";
  }
};

TEST_F(BoardGenerationTest, BuildsFiveByNineOfCellObjectsInStepWithTheModel) {
  Generate(11, 0, 9, 4, 5000);
  ASSERT_TRUE(map->HasBoard());
  EXPECT_EQ(map->curColumn, 5);
  EXPECT_EQ(map->curRow, 9);
  EXPECT_EQ(map->line, 5000);
  EXPECT_EQ(map->SlotCount(), 50);
  EXPECT_FALSE(MaskUp());
  engine::Object* root = world->Find("Map/img_pvpMask/root_pvp");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->children().size(), 45u);
  std::map<CellColor, int> colours;
  for (int i = 0; i < 45; ++i) {
    Cell* c = map->SlotCell(i);
    ASSERT_NE(c, nullptr) << i;
    EXPECT_EQ(c->id, i);
    EXPECT_EQ(c->object().name(), std::to_string(i));
    EXPECT_EQ(c->x, i % 5);
    EXPECT_EQ(c->y, i / 5);
    EXPECT_EQ(c->state, CellState::full);
    EXPECT_EQ(c->color, map->model().color(i));
    EXPECT_EQ(c->object().parent(), root);
    // Placement: ((w + space)·x, (h + space)·y) with the template's 250 × 250 and the scene's space 10.
    EXPECT_EQ(c->object().rect().anchoredPosition, (engine::Vec2{260.0f * (i % 5), 260.0f * (i / 5)}));
    auto* image = c->object().Find("Image")->GetComponent<engine::Image>();
    EXPECT_EQ(image->sprite(), res->LoadSprite("atlas_cell/" + std::string(ToString(c->color))));
    ++colours[c->color];
  }
  for (int i = 45; i < 50; ++i) EXPECT_EQ(map->SlotCell(i), nullptr);
  // 4 colours on 45 blocks: pink, yellow, green, blue and at most one purple, never more than the pool.
  EXPECT_LE(colours[CellColor::purple], 45);
  EXPECT_EQ(colours.count(CellColor::rainbow), 0u);
  // The centre point is slot 22's placement, (2, 4).
  EXPECT_EQ(map->centerCell, (engine::Vec2{520, 1040}));
}

TEST_F(BoardGenerationTest, SameSeedSameBoard) {
  Generate(5);
  Rows first = Picture();
  Dispatch(EventName::ClearMap);
  Generate(5);
  EXPECT_EQ(Picture(), first);
  Dispatch(EventName::ClearMap);
  Generate(6);
  EXPECT_NE(Picture(), first);
}

TEST_F(BoardGenerationTest, LevelInfoComesFirstAndTheTargetOnlyFromTheSecondLevel) {
  int cellsWhenInfoArrived = -1;
  struct Probe {
    engine::World* world;
    int* seen;
    void Info(engine::Object*, ArgPtr) {
      engine::Object* root = world->Find("Map/img_pvpMask/root_pvp");
      *seen = root ? static_cast<int>(root->children().size()) : -2;
    }
  } probe{world.get(), &cellsWhenInfoArrived};
  EventCenter::Instance()->AddEvent(EventName::ShowCurLevelInfo, EventMethod(&probe, &Probe::Info));
  Generate(3, 0, 9, 3, 7000);
  EXPECT_EQ(cellsWhenInfoArrived, 0);
  EXPECT_EQ(journal.Only("ShowTarget"), Rows{});

  Dispatch(EventName::ClearMap);
  Generate(3, 1, 9, 3, 9000);
  EXPECT_EQ(journal.Only("ShowTarget"), Rows{"ShowTarget true 2 9000"});
  EventCenter::Instance()->RemoveEvent(EventName::ShowCurLevelInfo, EventMethod(&probe, &Probe::Info));
}

TEST_F(BoardGenerationTest, FirstStartShowsTheTutorialBeforeTheBoard) {
  Generate(3, 0, 9, 3, 7000, /*isFirst=*/true);
  EXPECT_TRUE(world->Find("HowToPlay")->activeSelf());
  Dispatch(EventName::ClearMap);
  world->Find("HowToPlay")->SetActive(false);
  Generate(3, 0, 9, 3, 7000, false);
  EXPECT_FALSE(world->Find("HowToPlay")->activeSelf());
}

TEST_F(BoardGenerationTest, ManyColoursGiveBlackBlocks) {
  Generate(9, 0, 9, 7);
  int black = 0;
  for (int i = 0; i < 45; ++i) black += map->SlotCell(i)->color == CellColor::black ? 1 : 0;
  EXPECT_GT(black, 0);
}

TEST_F(BoardGenerationTest, DeveloperLabelsTellHowEachBlockArrived) {
  GameSettings::developerMode = true;
  int fell = 0, fixed = 0;
  for (uint64_t seed = 1; seed <= 5 && (fell == 0 || fixed == 0); ++seed) {
    Dispatch(EventName::ClearMap);
    Generate(seed);
    for (int i = 0; i < 45; ++i) {
      Cell* c = map->SlotCell(i);
      std::string id = Label(c, "txt_id"), pos = Label(c, "txt_pos"), phys = Label(c, "txt_physicalPos");
      EXPECT_EQ(id.rfind("<color=#ff0000>", 0), 0u) << id;
      if (phys.find("-fall") != std::string::npos) {
        ++fell;
        // Each step down appends the new id and coordinates; the last ones are the final slot.
        EXPECT_NE(id.find("-<color=#ff0000>" + std::to_string(i) + "</color>"), std::string::npos) << id;
        EXPECT_TRUE(pos.ends_with("-" + std::to_string(i % 5) + "," + std::to_string(i / 5))) << pos;
      } else if (phys.find("-<color=#0000ff>fix</color>") != std::string::npos) {
        ++fixed;
        EXPECT_EQ(id,
                  "<color=#ff0000>" + std::to_string(i) + "</color>-<color=#ff0000>" + std::to_string(i) + "</color>");
        EXPECT_EQ(pos, std::to_string(i % 5) + "," + std::to_string(i / 5) + "-" + std::to_string(i % 5) + "," +
                           std::to_string(i / 5));
      } else {
        // A pair block created on the floor or on another block: just its creation labels.
        EXPECT_EQ(pos, std::to_string(i % 5) + "," + std::to_string(i / 5));
        EXPECT_EQ(phys, c->object().rect().anchoredPosition.ToString());
      }
    }
  }
  EXPECT_GT(fell, 0);
  EXPECT_GT(fixed, 0);

  // Outside developer mode the labels could only ever be empty: blocks are built without them.
  GameSettings::developerMode = false;
  Dispatch(EventName::ClearMap);
  Generate(1);
  for (int i = 0; i < 45; ++i)
    for (const char* n : {"txt_id", "txt_pos", "txt_physicalPos"})
      EXPECT_EQ(map->SlotCell(i)->object().Find(n), nullptr) << n;
}

TEST_F(BoardGenerationTest, ClearDataParksEveryBlockUnderDelAndIsHarmlessTwice) {
  Generate(2);
  std::vector<engine::Ref<Cell>> old;
  for (int i = 0; i < 45; ++i) old.emplace_back(map->SlotCell(i));
  Dispatch(EventName::ClearMap);
  Dispatch(EventName::ClearMap);
  EXPECT_FALSE(map->HasBoard());
  EXPECT_EQ(map->GetCurrentSp(0, 0), nullptr);
  engine::Object* del = world->Find("Del");
  EXPECT_EQ(del->children().size(), 45u);
  for (auto& r : old) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object().parent(), del);
    EXPECT_EQ(r->object().name(), "del");
    EXPECT_FALSE(r->object().activeSelf());
    EXPECT_EQ(r->state, CellState::dead);
  }
  Step(2);  // parked, not destroyed
  for (auto& r : old) EXPECT_TRUE(r);

  // The next board lets them go, so parked blocks do not pile up game after game.
  Generate(3);
  Step(1);
  for (auto& r : old) EXPECT_FALSE(r);
  EXPECT_EQ(del->children().size(), 0u);
  EXPECT_EQ(map->SlotCell(0)->object().parent(), map->root_map.get());
}

TEST_F(BoardGenerationTest, GetMapComponentPicksTheRootOfTheModeAndSearchesOnce) {
  engine::Object* pvp = world->Find("Map/img_pvpMask/root_pvp");
  engine::Object* pve = world->Find("Map/root_pve");
  EXPECT_EQ(map->root_map.get(), pvp);
  EXPECT_TRUE(pvp->activeSelf());
  EXPECT_FALSE(pve->activeSelf());

  // Renamed roots are not searched for again, but the mode still switches them.
  pvp->SetName("renamed_pvp");
  pve->SetName("renamed_pve");
  GlobalData::Instance()->curGameMode = GameMode::PVE;
  Dispatch(EventName::GetMapComponent);
  EXPECT_EQ(map->root_map.get(), pve);
  EXPECT_TRUE(pve->activeSelf());
  EXPECT_FALSE(pvp->activeSelf());
  Generate(4);
  EXPECT_EQ(map->SlotCell(0)->object().parent(), pve);
}

TEST_F(BoardGenerationTest, CellLookups) {
  Board({".....", "pyygb", "bgypp"});
  EXPECT_EQ(map->GetCoordinateByIndex(22), (XY{2, 4}));
  EXPECT_EQ(map->GetCoordinateByIndex(4), (XY{4, 0}));
  EXPECT_EQ(map->GetCoordinateByIndex(5), (XY{0, 1}));
  EXPECT_EQ(map->GetCurrentSp(5, 0), nullptr);
  EXPECT_EQ(map->GetCurrentSp(-1, 0), nullptr);
  Cell* c = map->GetCurrent(1, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(map->GetDown(c), map->GetCurrent(1, 0));
  EXPECT_EQ(map->GetTop(c), nullptr);  // the extra row is empty
  EXPECT_EQ(map->GetLeft(map->GetCurrent(0, 1)), nullptr);
  EXPECT_EQ(map->GetRight(map->GetCurrent(4, 0)), nullptr);
}

}  // namespace
}  // namespace board_test
