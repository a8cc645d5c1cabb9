// Result screens over the real start scene: revive, defeat and win texts from the contest's
// players, the revive's score take-back and the events each button sends in order.
#include <gtest/gtest.h>

#include "engine/back_key.h"
#include "game/core/GameMode.h"
#include "game/core/GlobalData.h"
#include "tests/game/start_scene_fixture.h"

using Assets::Scripts::Event::EventName;

namespace {

const char* kInitRevive = R"(InitProps {"drill":false,"rainbow":false,"rearrange":false,"revive":true})";
const char* kInitFresh = R"(InitProps {"drill":false,"rainbow":false,"rearrange":false,"revive":false})";

class ResultScreensTest : public game_test::StartSceneScreensTest {
 protected:
  void SetUp() override {
    StartSceneScreensTest::SetUp();
    engine::Prefs().SetString("playerHead", "head (4)");
    Start();
    map = StandInMap();
    ui()->Show("Map", nullptr);
    Settle();
    Seat(0);
    for (const char* key : {"drill", "rainbow", "rearrange", "revive"}) GlobalData::Instance()->dic_props[key] = false;
    bus.Listen<EventName::RestartLevel>();
    bus.Listen<EventName::InitProps>();
    bus.Listen<EventName::Restart>();
  }

  // Ten seats, the player's first; the first `out` opponents are eliminated.
  void Seat(int out) {
    auto& players = GlobalData::Instance()->dic_player;
    players.clear();
    for (int i = 0; i < 10; ++i) {
      Player p;
      p.id = std::to_string(i);
      p.dead = i >= 1 && i <= out;
      players[p.id] = p;
    }
  }
  void Open(const char* screen) {
    Show(screen);
    Settle();
  }

  engine::Object* map = nullptr;
  game_test::BusLog bus;
};

TEST_F(ResultScreensTest, ReviveShowsTheOpponentsStillInAndWhetherTheReviveIsLeft) {
  struct Case {
    int out;
    bool used;
    const char* caption;
    const char* opponents;
  };
  for (Case c :
       {Case{0, false, "复活（1/1）", "9"}, Case{3, false, "复活（1/1）", "6"}, Case{8, true, "复活（0/1）", "1"}}) {
    SCOPED_TRACE(c.opponents);
    Seat(c.out);
    GlobalData::Instance()->dic_props["revive"] = c.used;
    Open("Revive");
    EXPECT_EQ(TextOf("Revive", "btn_yes/Text"), c.caption);
    EXPECT_EQ(W<engine::Button>("Revive", "btn_yes")->interactable, !c.used);
    EXPECT_EQ(TextOf("Revive", "txt_tip"),
              std::string("目前还剩下<size=110><color=red>") + c.opponents + "</color></size>位对手");
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Records the scores the moment the level is rebuilt.
struct ScoreAtRestart {
  std::string seen;
  void On(engine::Object*, Assets::Scripts::Event::ArgPtr) {
    const GlobalData& g = *GlobalData::Instance();
    seen = std::to_string(g.totalScore) + "/" + std::to_string(g.curLevelScore) +
           (g.dic_props.at("revive") ? " used" : "");
  }
};

TEST_F(ResultScreensTest, ReviveTakesTheLevelsPointsBackThenRebuildsTheLevel) {
  Seat(4);
  GlobalData& g = *GlobalData::Instance();
  g.totalScore = 5000;
  g.curLevelScore = 1200;
  ScoreAtRestart atRestart;
  Assets::Scripts::Event::EventCenter::Instance()->AddEvent(
      EventName::RestartLevel, Assets::Scripts::Event::EventMethod(&atRestart, &ScoreAtRestart::On));
  Open("Revive");

  Tap("Revive", "btn_yes");
  EXPECT_EQ(bus.Take(), (std::vector<std::string>{"RestartLevel", kInitRevive}));
  EXPECT_EQ(atRestart.seen, "3800/0 used");
  EXPECT_EQ(g.totalScore, 3800);
  EXPECT_EQ(g.curLevelScore, 0);
  int dead = 0;
  for (const auto& [id, p] : g.dic_player) dead += p.dead;
  EXPECT_EQ(dead, 4);  // the eliminated stay out
  Settle();
  EXPECT_FALSE(Shown("Revive"));
  EXPECT_TRUE(Shown("Map"));

  // Failing again in the same game: the offer has nothing left to give.
  Open("Revive");
  EXPECT_FALSE(W<engine::Button>("Revive", "btn_yes")->IsInteractable());
  Tap("Revive", "btn_yes");
  EXPECT_TRUE(bus.Take().empty());
}

TEST_F(ResultScreensTest, DecliningTheReviveShowsTheDefeatWithTheSameCount) {
  Seat(2);
  Open("Revive");
  Tap("Revive", "btn_no");
  Settle();
  EXPECT_EQ(Top(), "Defeat");
  EXPECT_FALSE(Shown("Revive"));
  EXPECT_EQ(TextOf("Defeat", "txt_tip"), "你的成绩第8名");
  EXPECT_TRUE(bus.Take().empty());
}

TEST_F(ResultScreensTest, DefeatRankIsThePlayersStillIn) {
  struct Case {
    int out;
    const char* tip;
  };
  for (Case c : {Case{0, "你的成绩第10名"}, Case{6, "你的成绩第4名"}, Case{9, "你的成绩第1名"}}) {
    Seat(c.out);
    Open("Defeat");
    EXPECT_EQ(TextOf("Defeat", "txt_tip"), c.tip);
  }
}

// Alone there are no places to rank: the defeat tells the level reached and that the game goes on
// from there, the revive what it replays. Back in the contest both speak of the rivals again.
TEST_F(ResultScreensTest, AloneTheResultsSpeakOfLevelsNotOfRivals) {
  GlobalData& g = *GlobalData::Instance();
  Open("Revive");
  Open("Defeat");
  const std::string reviveHint = TextOf("Revive", "txt_hint"), defeatHint = TextOf("Defeat", "txt_hint");
  EXPECT_NE(reviveHint.find("对手"), std::string::npos);
  g.dic_player.clear();
  g.curGameMode = GameMode::PVE;
  g.curLevel = 11;
  Open("Revive");
  EXPECT_EQ(TextOf("Revive", "txt_hint"), "复活后重新挑战本关，本关得分清零");
  // The stand-in in-game screen announces no line: no made-up shortfall either.
  EXPECT_EQ(TextOf("Revive", "txt_tip"), "差一点就过关了");
  Open("Defeat");
  EXPECT_EQ(TextOf("Defeat", "txt_tip"), "你闯到了第12关");
  EXPECT_EQ(TextOf("Defeat", "txt_hint"), "进度已保存，下次从第12关继续");

  g.curGameMode = GameMode::PVP;
  Seat(3);
  Open("Revive");
  EXPECT_EQ(TextOf("Revive", "txt_hint"), reviveHint);
  EXPECT_EQ(TextOf("Revive", "txt_tip"), "目前还剩下<size=110><color=red>6</color></size>位对手");
  Open("Defeat");
  EXPECT_EQ(TextOf("Defeat", "txt_hint"), defeatHint);
  EXPECT_EQ(TextOf("Defeat", "txt_tip"), "你的成绩第7名");
}

TEST_F(ResultScreensTest, PlayingAgainResetsThePropsThenRestarts) {
  GlobalData::Instance()->dic_props["revive"] = true;
  Open("Defeat");
  Tap("Defeat", "btn_yes");
  EXPECT_EQ(bus.Take(), (std::vector<std::string>{kInitFresh, "Restart"}));
  Settle();
  EXPECT_FALSE(Shown("Defeat"));
  EXPECT_TRUE(Shown("Map"));
}

TEST_F(ResultScreensTest, DefeatAndWinGoBackToTheMenuDroppingTheGame) {
  for (const char* screen : {"Defeat", "Win"}) {
    SCOPED_TRACE(screen);
    ui()->Show("Map", nullptr);
    Settle();
    Open(screen);
    Tap(screen, "btn_no");
    EXPECT_FALSE(Shown("Map"));  // dropped at once, without its own hide
    Settle();
    EXPECT_EQ(Top(), "Main");
    EXPECT_FALSE(Shown(screen));
    EXPECT_TRUE(bus.Take().empty());
  }
}

TEST_F(ResultScreensTest, WinCreditsTheProvinceAndSharingIsOnlyANotice) {
  Open("Win");
  EXPECT_EQ(TextOf("Win", "txt_tip"), "<size=100><color=purple>江苏省</color></size>加上宝贵一分");
  Tap("Win", "btn_yes");
  Settle();
  EXPECT_EQ(Top(), "DiagConfirm");
  EXPECT_EQ(TextOf("DiagConfirm", "img_box/txt_title"), "分享");
  EXPECT_EQ(TextOf("DiagConfirm", "img_box/txt_content"), "敬请期待");
  EXPECT_EQ(TextOf("DiagConfirm", "img_box/btn_yes/Text"), "返回");
  EXPECT_TRUE(Shown("Win"));
  EXPECT_TRUE(Shown("Map"));
  EXPECT_TRUE(bus.Take().empty());
  // The back key closes the notice, then leaves the win screen for the menu.
  ASSERT_NE(engine::PressBack(*world), nullptr);
  Settle();
  EXPECT_FALSE(Shown("DiagConfirm"));
  EXPECT_TRUE(Shown("Win"));
}

TEST_F(ResultScreensTest, WinShowsTheFinalTotalAndTheLevelReached) {
  struct Case {
    int32_t total, level;  // level as the game counts it, from 0
    const char* shown;
  } cases[] = {{56230, 8, "最终总分 56230　闯到第9关"}, {4120, 0, "最终总分 4120　闯到第1关"}};
  for (const Case& c : cases) {
    GlobalData::Instance()->totalScore = c.total;
    GlobalData::Instance()->curLevel = c.level;
    Open("Win");
    EXPECT_EQ(TextOf("Win", "txt_result"), c.shown);
    ui()->TryGetUI("Win")->GetComponent<Assets::Scripts::UI::Base::UIBase>()->Hide();
    Settle();
  }
}

}  // namespace
