// The user record: its stored form, the first run and isFirst, and damaged records kept aside.
#include <gtest/gtest.h>

#include "engine/store.h"
#include "game/levels/Userdata.h"
#include "tests/game/levels_fixture.h"

namespace levels_test {
namespace {

// The exact text a default Userdata serialises to. The tests compare stored strings with it byte
// for byte, so a change to member order, spacing or a default value shows up in nearly every test
// here.
constexpr const char* kFresh = R"({"id":0,"username":"robot","curScroe":0,"curLevel":0})";

TEST(UserdataForm, WritesTheFourMembersInTheirOrder) {
  Userdata u;
  EXPECT_EQ(u.ToJson(), kFresh);
  u.id = 7;
  u.username = "雪人";
  u.curScroe = 52000;
  u.curLevel = 3;
  EXPECT_EQ(u.ToJson(), R"({"id":7,"username":"雪人","curScroe":52000,"curLevel":3})");
  auto back = Userdata::FromJson(u.ToJson(), "t", nullptr);
  ASSERT_TRUE(back.has_value());
  // Comparing the serialised text checks all four members at once.
  EXPECT_EQ(back->ToJson(), u.ToJson());
  // Reading goes by member name, not position.
  auto shuffled = Userdata::FromJson(R"({"curLevel":2,"username":"a","id":1,"curScroe":5})", "t", nullptr);
  ASSERT_TRUE(shuffled.has_value());
  EXPECT_EQ(shuffled->ToJson(), R"({"id":1,"username":"a","curScroe":5,"curLevel":2})");
}

// GoogleTest does not allow TEST and TEST_F in one suite, so tests that need the world use this
// fixture, while the pure conversion tests stay in UserdataForm.
class UserdataTest : public LevelTest {};

TEST_F(UserdataTest, FirstRunWritesTheNewRecordAndFlagsExactlyOneLevelStart) {
  MakeWorld();
  ASSERT_FALSE(engine::Prefs().HasKey("userdata"));
  Dispatch(EventName::StartPVPMode);
  EXPECT_EQ(Stored(), kFresh);
  Dispatch(EventName::NextLevel);
  Dispatch(EventName::RestartLevel);
  Dispatch(EventName::StartPVPMode);  // a new game: the record exists now
  // Each of the four events starts one level and adds one recorded map. The assertion stops the
  // test here if one is absent, before the indexing below.
  ASSERT_EQ(recorder.maps.size(), 4u);
  EXPECT_TRUE(recorder.maps[0].isFirst);
  EXPECT_FALSE(recorder.maps[1].isFirst);
  EXPECT_FALSE(recorder.maps[2].isFirst);
  EXPECT_FALSE(recorder.maps[3].isFirst);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(UserdataTest, AStoredDelIsNoRecordAndTheSingleModeStartsItsFirstRunToo) {
  engine::Prefs().SetString("userdata", "del");
  MakeWorld();
  Dispatch(EventName::StartDefaultMode);
  ASSERT_EQ(recorder.maps.size(), 1u);
  EXPECT_TRUE(recorder.maps[0].isFirst);
  EXPECT_EQ(recorder.maps[0].level, 0);
  EXPECT_EQ(Stored(), kFresh);
  // "del" counts as an absent record, not a damaged one, so nothing is copied aside and isFirst
  // stays true.
  EXPECT_FALSE(engine::Prefs().HasKey(LevelManager::kDamagedKey));
}

// A record that cannot be read is copied aside untouched and replaced, with one error line; it is
// no first run, since the player has played before.
class DamagedRecord : public UserdataTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedRecord, IsKeptAsideAndReplaced) {
  engine::Prefs().SetString("userdata", GetParam());
  MakeWorld();
  Dispatch(EventName::StartDefaultMode);
  EXPECT_EQ(Stored(LevelManager::kDamagedKey), GetParam());
  EXPECT_EQ(Stored(), kFresh);
  std::vector<std::string> e = Errors();
  ASSERT_EQ(e.size(), 1u);
  // rfind with position 0 can only match at the start, so this checks that the line begins with
  // the key.
  EXPECT_EQ(e[0].rfind("store key \"userdata\"", 0), 0u) << e[0];
  EXPECT_NE(e[0].find("kept under \"userdata.damaged\""), std::string::npos) << e[0];
  ASSERT_EQ(recorder.maps.size(), 1u);
  EXPECT_FALSE(recorder.maps[0].isFirst);
  EXPECT_EQ(recorder.maps[0].level, 0);
  // Nothing is salvaged from a rejected record: even where curScroe itself reads as 52000, the run
  // starts from 0.
  EXPECT_EQ(GlobalData::Instance()->totalScore, 0);
}

// Each value breaks one rule: cut-off or empty text, a root that is no object, a wrong type, a
// missing or null member, a negative, fractional or too large number. For example, 2147480000
// leaves only 3647 before a 32-bit int overflows. The last two cases are one above the accepted
// limits.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecord,
                         ::testing::Values(R"({"id":7,"username":"robot","curScroe":52000,"curLev)", "", "[7]", "null",
                                           R"({"id":7,"username":"robot","curScroe":"52000","curLevel":3})",
                                           R"({"id":7,"username":"robot","curLevel":3})",
                                           R"({"id":7,"username":null,"curScroe":52000,"curLevel":3})",
                                           R"({"id":7,"username":"robot","curScroe":52000,"curLevel":-3})",
                                           R"({"id":7,"username":"robot","curScroe":52000,"curLevel":3.5})",
                                           R"({"id":7,"username":"robot","curScroe":99999999999,"curLevel":3})",
                                           // Within 32 bits, but the next level or board overflows.
                                           R"({"id":7,"username":"robot","curScroe":52000,"curLevel":2147483647})",
                                           R"({"id":7,"username":"robot","curScroe":2147480000,"curLevel":3})",
                                           R"({"id":7,"username":"robot","curScroe":52000,"curLevel":1000001})",
                                           R"({"id":7,"username":"robot","curScroe":1000000001,"curLevel":3})"));

// The largest level and total a record may hold are read as they are.
TEST(UserdataForm, TheBoundsThemselvesAreGoodRecords) {
  // The negative id is accepted, unlike a negative curLevel, which is rejected as damaged.
  auto u = Userdata::FromJson(R"({"id":-5,"username":"a","curScroe":1000000000,"curLevel":1000000})", "t", nullptr);
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->curLevel, 1000000);
  EXPECT_EQ(u->curScroe, 1000000000);
}

TEST_F(UserdataTest, EachDamagedCopyGetsAKeyOfItsOwn) {
  engine::Prefs().SetString("userdata", "{broken 1");
  MakeWorld();
  Dispatch(EventName::StartPVPMode);
  // Written after MakeWorld and a first start, this shows that the record is read again at each
  // mode start. The first copy must survive, so the second gets the suffix ".2".
  engine::Prefs().SetString("userdata", "{broken 2");
  Dispatch(EventName::StartPVPMode);
  EXPECT_EQ(Stored("userdata.damaged"), "{broken 1");
  EXPECT_EQ(Stored("userdata.damaged.2"), "{broken 2");
  EXPECT_EQ(Stored(), kFresh);
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(UserdataTest, ANumberStoredOverTheRecordIsKeptAsideToo) {
  engine::Prefs().SetInt("userdata", 42);
  MakeWorld();
  Dispatch(EventName::StartPVPMode);
  // The integer is kept as its decimal text. Since some value was stored, the run is not flagged
  // as first.
  EXPECT_EQ(Stored(LevelManager::kDamagedKey), "42");
  EXPECT_EQ(Stored(), kFresh);
  EXPECT_EQ(Errors().size(), 1u);
  ASSERT_EQ(recorder.maps.size(), 1u);
  EXPECT_FALSE(recorder.maps[0].isFirst);
}

}  // namespace
}  // namespace levels_test
