// Driver commands of the core: event with its record by field name, state, screens.
#include "game/driver_commands_core.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/driver.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/register.h"
#include "tests/game/screen_fixture.h"

using namespace Assets::Scripts::Event;
using nlohmann::json;

namespace {

// Feeds command lines to the driver and checks the JSON answers together with their effect on the
// event bus, the global state and the screen manager. Catcher subscribes to events and keeps the
// records it is handed, so a test can see what was dispatched and what was refused. Commands have
// to be registered before a driver executes them, which the fixture does once per suite. The last
// test compares the command table with the README and with the help answer.
struct Catcher {
  std::vector<ArgPtr> got;
  void Take(engine::Object*, ArgPtr arg) { got.push_back(arg); }
};

class DriverCommandsTest : public game_test::GameWorldTest {
 protected:
  // The command table is static in Driver, not part of one driver, so registering once serves
  // every test of the suite.
  static void SetUpTestSuite() {
    GameWorldTest::SetUpTestSuite();
    RegisterCoreDriverCommands();
  }
  void SetUp() override {
    GameWorldTest::SetUp();
    // The driver is built on the world and resources that the base SetUp prepares, so it has to
    // come second.
    driver = std::make_unique<engine::Driver>(*world, *res, nullptr);
  }
  void TearDown() override {
    // Goes before the base teardown, so that the driver does not outlive the fixture state it was
    // built on.
    driver.reset();
    GameWorldTest::TearDown();
  }
  json Run(const std::string& line) { return driver->Execute(line); }
  std::unique_ptr<engine::Driver> driver;
};

TEST_F(DriverCommandsTest, EventDispatchesTheRecordByFieldName) {
  Catcher c;
  EventCenter::Instance()->AddEvent(EventName::CreateMap, EventMethod(&c, &Catcher::Take));
  json r = Run(R"(event CreateMap {"level":0,"row":9,"column":5,"colorCount":3,"line":1000,"isFirst":false})");
  EXPECT_EQ(r["ok"], true) << r.dump();
  EXPECT_EQ(r["handlers"], 1);
  ASSERT_EQ(c.got.size(), 1u);
  // Handlers receive a base pointer; the cast shows that the event's name selected the concrete
  // record type.
  auto map = std::dynamic_pointer_cast<ArgMap>(c.got[0]);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->row, 9);
  EXPECT_EQ(map->column, 5);
  EXPECT_EQ(map->colorCount, 3);
  EXPECT_EQ(map->line, 1000);
  EXPECT_FALSE(map->isFirst);
}

TEST_F(DriverCommandsTest, EnumerationsByNameOrNumberAndOmittedFieldsAreZero) {
  Catcher c;
  // One catcher on three events collects in dispatch order, so got[0] to got[3] match the four Run
  // lines below.
  EventCenter::Instance()->AddEvent(EventName::WipeOut, EventMethod(&c, &Catcher::Take));
  EventCenter::Instance()->AddEvent(EventName::Style, EventMethod(&c, &Catcher::Take));
  EventCenter::Instance()->AddEvent(EventName::PlayBreakFX, EventMethod(&c, &Catcher::Take));
  EXPECT_EQ(Run(R"(event WipeOut {"x":2,"y":3,"color":"rainbow","state":1})")["ok"], true);
  EXPECT_EQ(Run(R"(event Style {"style":"Day"})")["ok"], true);
  EXPECT_EQ(Run(R"(event PlayBreakFX {"pos":[1.5,-2],"color":4})")["ok"], true);
  EXPECT_EQ(Run("event Style")["ok"], true);  // a fresh all-zero record
  ASSERT_EQ(c.got.size(), 4u);
  auto cell = std::dynamic_pointer_cast<ArgCell>(c.got[0]);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->id, 0);
  EXPECT_EQ(cell->x, 2);
  EXPECT_EQ(cell->color, CellColor::rainbow);
  EXPECT_EQ(cell->state, CellState::full);
  EXPECT_EQ(std::dynamic_pointer_cast<ArgStyle>(c.got[1])->style, Style::Day);
  auto brk = std::dynamic_pointer_cast<ArgBreakInfo>(c.got[2]);
  EXPECT_FLOAT_EQ(brk->pos.x, 1.5f);
  // Only two numbers were given for pos, and the third coordinate stays zero.
  EXPECT_FLOAT_EQ(brk->pos.z, 0);
  EXPECT_EQ(brk->color, CellColor::purple);
  // Style zero is Night. It also shows that "Day" from the earlier request did not carry over into
  // the new record.
  EXPECT_EQ(std::dynamic_pointer_cast<ArgStyle>(c.got[3])->style, Style::Night);
}

TEST_F(DriverCommandsTest, BadRequestsAreAnsweredWithAnErrorAndNotDispatched) {
  Catcher c;
  // Subscribed so that a bad request that got through would show up in got.
  for (EventName n : {EventName::Combo, EventName::Perfect, EventName::CreateMap})
    EventCenter::Instance()->AddEvent(n, EventMethod(&c, &Catcher::Take));
  // Each line must fail on its own account. For instance 4294967296 is 2^32, which would turn into
  // 0 if it were cut to 32 bits before the range check, and 1e39 exceeds the largest float, about
  // 3.4e38.
  const char* bad[] = {
      "event",                                // no name
      "event combo",                          // names are case-sensitive
      "event Nothing {}",                     // unknown event
      R"(event Combo {"combo":3)",            // not JSON
      R"(event Combo [3, 4])",                // not an object
      R"(event Combo {"combos":3})",          // unknown field
      R"(event Combo {"combo":"3"})",         // wrong type
      R"(event Combo {"combo":1.5})",         // not an integer
      R"(event CreateMap {"isFirst":1})",     // not a boolean
      R"(event Perfect {"x":1})",             // this event carries no record
      R"(event Combo {"combo":4294967296})",  // beyond 32 bits
      // Within 32 bits but beyond what the game can build or add to.
      R"(event CreateMap {"level":0,"row":2147483647,"column":5,"colorCount":3,"line":1000})",
      R"(event CreateMap {"level":0,"row":9,"column":2147483647,"colorCount":3,"line":1000})",
      R"(event CreateMap {"level":2147483647,"row":9,"column":5,"colorCount":3,"line":1000})",
      R"(event CreateMap {"level":0,"row":-1,"column":5,"colorCount":3,"line":1000})",
      R"(event CreateMap {"level":0,"row":9,"column":5,"colorCount":6,"line":1000})",
      R"(event CreateMap {"level":0,"row":9,"column":5,"colorCount":3,"line":-1})",
      R"(event WipeOut {"x":5,"y":0})",
      R"(event WipeOut {"x":0,"y":-1})",
      R"(event Combo {"combo":-1})",
      R"(event PlayBreakFX {"pos":[1e39,0]})",  // infinite as a float
      R"(event PlayBreakFX {"pos":[0,1e7]})",
  };
  for (EventName n : {EventName::WipeOut, EventName::PlayBreakFX})
    EventCenter::Instance()->AddEvent(n, EventMethod(&c, &Catcher::Take));
  for (const char* line : bad) {
    json r = Run(line);
    EXPECT_EQ(r["ok"], false) << line;
    EXPECT_TRUE(r.contains("error")) << line;
  }
  // The message names the record's field and its bounds.
  EXPECT_EQ(Run(R"(event CreateMap {"row":2147483647})")["error"], "ArgMap.row is 2147483647; it must be from 0 to 9");
  EXPECT_TRUE(c.got.empty());
  EXPECT_EQ(Run("event Perfect")["ok"], true);
  // Leaving the record out and writing null differ: "event Style" alone delivers a zero-filled
  // record, while null delivers a null pointer. Perfect has no record type, so its handlers get
  // null as well.
  EXPECT_EQ(Run("event Combo null")["ok"], true);  // explicitly no record
  ASSERT_EQ(c.got.size(), 2u);
  EXPECT_EQ(c.got[0], nullptr);
  EXPECT_EQ(c.got[1], nullptr);
}

TEST_F(DriverCommandsTest, StatePrintsTheGlobalGameState) {
  GlobalData& g = *GlobalData::Instance();
  g.totalScore = 1280;
  g.curLevel = 2;
  g.playerId = "0";
  g.dic_props["revive"] = true;
  g.dic_player["0"] = Player{"0", "head (3)", "浙江", false, 0, {}};
  g.dic_player["1"] = Player{"1", "head (70)", "广东", true, 0, {}};
  json r = Run("state");
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(r["totalScore"], 1280);
  EXPECT_EQ(r["curLevel"], 2);
  // The mode was not set above; the default is printed by name, not as a number.
  EXPECT_EQ(r["curGameMode"], "PVP");
  EXPECT_EQ(r["dic_props"]["revive"], true);
  // Players come out as an array in the order they were added, so index 1 is player "1".
  ASSERT_EQ(r["dic_player"].size(), 2u);
  EXPECT_EQ(r["dic_player"][1]["province"], "广东");
  EXPECT_EQ(r["dic_player"][1]["dead"], true);
  EXPECT_TRUE(r["dic_player"][0]["go_lose"].is_null());
}

TEST_F(DriverCommandsTest, ScreensPrintsTheRegisterChairAndPendingScreen) {
  EXPECT_EQ(Run("screens")["ok"], false);  // no manager yet
  Build(game_test::kCanvases);
  auto* m = Assets::Scripts::UI::Base::UIManager::Instance();
  m->Show("Main");
  m->Show("Settings", nullptr);
  m->RemoveUI("Main");
  // Passing the Settings component makes Launch wait for that screen to leave. Settings drops out
  // of the register at once, and Launch is held as pending until "out" has played.
  m->Show("Launch", m->TryGetUI("Settings")->GetComponent<Assets::Scripts::UI::Base::UIBase>());
  json r = Run("screens");
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(r["ui"], json::object());  // Settings left at the start of its "out"
  // With no screen registered the chair is -1; places count from 0, as the key of Launch shows
  // further down.
  EXPECT_EQ(r["chair"], -1);
  EXPECT_EQ(r["pending"], "Launch");
  // Three frames of 0.1 s cover the rest of "out", after which Launch takes place 0 and Settings
  // stays loaded but inactive.
  Step(0.1f, 3);
  r = Run("screens");
  EXPECT_EQ(r["ui"], (json{{"0", "Launch"}}));
  EXPECT_EQ(r["top"], "Launch");
  EXPECT_TRUE(r["pending"].is_null());
  EXPECT_EQ(r["loaded"]["Settings"], "inactive");
}

}  // namespace

namespace {

// The README's table of driver commands is the command table as a reader sees it: every command
// the driver answers has its row, and no row names a command that is not there.
TEST(DriverCommandTable, TheReadmeListsEveryCommandAndHelpGivesThemAll) {
  // This test has no fixture, so it fills the command table itself before reading it.
  game::RegisterGameDriverCommands();
  std::ifstream readme(std::string(FROSTPOP_DATA_DIR) + "/../README.md");
  ASSERT_TRUE(readme) << "README.md not found";
  std::set<std::string> rows;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    // rfind with position 0 is a starts-with test. The header switches the scan on, and the first
    // line that is neither a command row nor the "| ---" separator switches it off, so rows of
    // other tables are ignored.
    if (line.rfind("| command |", 0) == 0)
      inTable = true;
    else if (inTable && line.rfind("| `", 0) != 0 && line.rfind("| ---", 0) != 0)
      inTable = false;
    if (!inTable || line.rfind("| `", 0) != 0) continue;
    // The name starts at index 3, after "| `", and ends at a space or the closing backquote. A row
    // beginning "| `step N" gives end 7, so substr(3, 4) yields "step".
    const size_t end = line.find_first_of(" `", 3);
    rows.insert(line.substr(3, end - 3));
  }
  std::set<std::string> names;
  for (const engine::Driver::CommandInfo& c : engine::Driver::Commands()) {
    names.insert(c.name);
    EXPECT_TRUE(rows.contains(c.name)) << "the README has no row for " << c.usage;
    EXPECT_EQ(c.usage.rfind(c.name, 0), 0u) << c.usage;
    EXPECT_FALSE(c.summary.empty()) << c.name;
  }
  for (const std::string& row : rows) EXPECT_TRUE(names.contains(row)) << "the README lists '" << row << "'";
  // A few fixed names guard against two empty sets, which would agree with each other in both
  // directions.
  for (const char* name : {"step", "tap", "board_set", "show", "event", "quit"}) EXPECT_TRUE(names.contains(name));

  engine::World world;
  engine::Resources res(FROSTPOP_DATA_DIR);
  engine::Driver driver(world, res, nullptr);
  json help = driver.Execute("help");
  ASSERT_EQ(help["ok"], true);
  // names is a set, so a command listed twice by help would make these counts differ.
  EXPECT_EQ(help["commands"].size(), names.size());
  EXPECT_EQ(help["commands"][0], "step N [DT]: run N frames of DT seconds (default 1, 1/60)");
  EXPECT_EQ(driver.Execute("")["ok"], false);
}

}  // namespace
