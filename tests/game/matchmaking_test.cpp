// Matchmaking of the contest on the real in-game screen: who sits where, the avatar bands, the
// overlay that stays until the tenth slot connects, and a fresh field on every new game.
#include <gtest/gtest.h>

#include <regex>

#include "tests/game/map_fixture.h"

using namespace map_test;

namespace {

// Runs whole matchmakings on the in-game screen and compares three views of one field: the player
// table in GlobalData, the slot objects under trans_user, and connectedUserCount. The helpers read
// avatars and texts straight from the scene, so a slot counts as shown once its image holds a
// sprite. Each test shows the screen first, then advances time in small steps or finishes the
// matchmaking; a Restart event, or hiding and showing, begins another.
class MatchmakingTest : public MapScreenTest {
 protected:
  engine::Image* Avatar(int slot) {
    engine::Object* o = map->trans_user[static_cast<size_t>(slot)]->Find("img_mask/img_icon");
    return o ? o->GetComponent<engine::Image>() : nullptr;
  }
  int AvatarsShown() {
    int n = 0;
    for (int i = 0; i < Map::kSlotCount; ++i) n += Avatar(i)->sprite() != nullptr;
    return n;
  }
  // An absent child comes back as "<missing>", so the comparison fails with readable text instead
  // of dereferencing null.
  std::string SlotText(int slot, const char* path) {
    engine::Object* o = map->trans_user[static_cast<size_t>(slot)]->Find(path);
    return o ? o->GetComponent<engine::Text>()->text() : "<missing>";
  }
};

TEST_F(MatchmakingTest, TenSeatsThePlayerFirstAndEachOpponentFromItsOwnAvatarBand) {
  ShowMap();
  const std::regex head(R"(head \((\d+)\))");
  // Game 0 checks the field ShowMap made, the other 39 the one each Restart deals, as a single
  // pass could land inside the bands by luck.
  for (int game = 0; game < 40; ++game) {
    if (game > 0) Dispatch(EventName::Restart);
    const GlobalData* data = GlobalData::Instance();
    EXPECT_EQ(data->playerId, "0");
    EXPECT_EQ(data->alivePlayerCount, 10);
    ASSERT_EQ(data->dic_player.size(), 10u);
    int i = 0;
    for (const auto& [id, player] : data->dic_player) {
      // Ids "0" to "9" are single digits, so text order equals seat order and i can also index
      // trans_user.
      ASSERT_EQ(id, std::to_string(i));
      EXPECT_EQ(player.id, id);
      EXPECT_EQ(player.province, "江苏省");
      EXPECT_FALSE(player.dead);
      EXPECT_EQ(player.score, 0);
      EXPECT_EQ(player.go_lose.get(), map->trans_user[static_cast<size_t>(i)]->Find("img_lose"));
      EXPECT_FALSE(player.go_lose->activeSelf());
      EXPECT_EQ(SlotText(i, "txt_id"), id);
      EXPECT_EQ(SlotText(i, "txt_province"), "江苏省");
      if (i == 0) {
        EXPECT_EQ(player.headName, "head (3)");  // the avatar the player chose
      } else {
        std::smatch m;
        // Must stop the test on a mismatch, because m[1] would be empty and std::stoi would throw.
        ASSERT_TRUE(std::regex_match(player.headName, m, head)) << player.headName;
        int n = std::stoi(m[1]);
        // Bands are 66 wide and do not overlap: slot 1 takes 66 to 131, slot 9 takes 594 to 659.
        EXPECT_GE(n, 66 * i) << "slot " << i;
        EXPECT_LE(n, 66 * i + 65) << "slot " << i;
      }
      ++i;
    }
  }
}

TEST_F(MatchmakingTest, OverlayLeavesExactlyWhenTheTenthSlotConnectsAndTheTargetBannerFollows) {
  levels.line = 1500;
  ShowMap();
  EXPECT_TRUE(map->go_loading->activeSelf());
  EXPECT_EQ(AvatarsShown(), 0);
  EXPECT_FALSE(map->go_target->activeSelf());
  int frames = 0;
  // The cap of 1000 steps, 10 s of game time, ends the loop if a slot never connects; the
  // assertion after it then fails.
  for (; frames < 1000 && map->connectedUserCount < Map::kSlotCount; ++frames) {
    Step(0.01f);
    EXPECT_EQ(AvatarsShown(), map->connectedUserCount);
    // Skipped in the step that connects the tenth slot, since overlay and banner switch in that
    // same step.
    if (map->connectedUserCount < Map::kSlotCount) {
      EXPECT_TRUE(map->go_loading->activeSelf()) << map->connectedUserCount;
      EXPECT_FALSE(map->go_target->activeSelf());
    }
  }
  ASSERT_EQ(map->connectedUserCount, Map::kSlotCount);
  EXPECT_GE(frames, 50);   // no slot connects before 0.5 s
  EXPECT_LE(frames, 502);  // and the last by 5 s
  EXPECT_FALSE(map->go_loading->activeSelf());
  EXPECT_TRUE(map->go_target->activeSelf());
  EXPECT_EQ(TextOf(map->txt_targetLevel), "第1关");
  EXPECT_EQ(TextOf(map->txt_targetScore), "1500");
  Step(0.6f);
  EXPECT_FALSE(map->go_target->activeSelf());
}

TEST_F(MatchmakingTest, ARestartBringsEveryOpponentBackWithAFreshMatchmaking) {
  ShowMap();
  FinishMatchmaking();
  // A won level that took three opponents out, as the settlement marks them.
  auto& players = GlobalData::Instance()->dic_player;
  for (const char* id : {"2", "5", "9"}) {
    players.find(id)->second.dead = true;
    players.find(id)->second.go_lose->SetActive(true);
  }
  Dispatch(EventName::Restart);
  EXPECT_TRUE(map->go_loading->activeSelf());
  EXPECT_EQ(map->connectedUserCount, 0);
  EXPECT_EQ(AvatarsShown(), 0);
  // The reference still points at the singleton's table, so it shows the field as the restart left
  // it.
  ASSERT_EQ(players.size(), 10u);
  for (const auto& [id, p] : players) {
    EXPECT_FALSE(p.dead) << id;
    EXPECT_FALSE(p.go_lose->activeSelf()) << id;
  }
  FinishMatchmaking();
  EXPECT_EQ(AvatarsShown(), 10);
  EXPECT_FALSE(map->go_loading->activeSelf());
}

TEST_F(MatchmakingTest, ConnectionsOfAnAbandonedMatchmakingDoNotCountInTheNextOne) {
  ShowMap();
  // 25 steps make 2.5 s, between the first connection and the last, so some are still pending at
  // the restart.
  Step(0.1f, 25);  // part of the field has connected
  int before = map->connectedUserCount;
  ASSERT_GT(before, 0);
  ASSERT_LT(before, 10);
  Dispatch(EventName::Restart);
  EXPECT_EQ(map->connectedUserCount, 0);
  int peak = 0;
  // 120 steps make 6 s, long enough for leftovers of the old round to show up as a peak above ten
  // or an overlay closed early.
  for (int i = 0; i < 120; ++i) {
    Step(0.05f);
    peak = std::max(peak, map->connectedUserCount);
    if (map->go_loading->activeSelf()) {
      EXPECT_LT(map->connectedUserCount, 10);
    }
  }
  EXPECT_EQ(peak, 10) << "connected before the restart: " << before;
  EXPECT_FALSE(map->go_loading->activeSelf());
}

TEST_F(MatchmakingTest, AnAvatarWithoutASpriteStaysEmptyAndTheSlotStillConnects) {
  // Set before ShowMap, which builds the field from it.
  GlobalData::Instance()->str_head = "no such avatar";
  ShowMap();
  FinishMatchmaking();
  EXPECT_EQ(Avatar(0)->sprite(), nullptr);
  EXPECT_FALSE(Avatar(0)->enabled());  // no plain rectangle where the face would be
  EXPECT_EQ(AvatarsShown(), 9);
  EXPECT_FALSE(map->go_loading->activeSelf());
}

TEST_F(MatchmakingTest, HidingTheScreenEndsTheConnectionsAndShowingItAgainStartsOver) {
  ShowMap();
  Step(0.1f, 10);
  map->Hide();
  Step(0.05f, 10);
  ASSERT_FALSE(map->object().activeSelf());
  ShowMap();
  EXPECT_EQ(map->connectedUserCount, 0);
  EXPECT_TRUE(map->go_loading->activeSelf());
  FinishMatchmaking();
  EXPECT_EQ(map->connectedUserCount, 10);
}

}  // namespace
