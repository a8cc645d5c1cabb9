// In-game screen over its real template: the start of a game, the score counter, progress bar and
// flag, chain pop-up and its sounds, banners, props behind their dialogs, the drill hint, close.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animator.h"
#include "engine/canvas_group.h"
#include "engine/layout.h"
#include "engine/rect_mask.h"
#include "game/core/GameMode.h"
#include "game/ui/screens/DiagSelection.h"
#include "game/ui/screens/Pause.h"
#include "platform/backend.h"
#include "tests/game/map_fixture.h"

using namespace map_test;
using Assets::Scripts::Event::ArgComboInfo;
using Assets::Scripts::Event::ArgLevelTarget;
using Assets::Scripts::Event::ArgProps;

namespace {

class MapTest : public MapScreenTest {
 protected:
  void SetUp() override {
    MapScreenTest::SetUp();
    ShowMap();
    FinishMatchmaking();
    Step(0.05f, 20);  // the first target banner has come and gone
    Heard();
  }

  // The close button, then the pause dialog's leave button.
  void LeaveGame() {
    map->btn_close->Click();
    engine::Object* pause = ui()->TryGetUI("Pause");
    ASSERT_NE(pause, nullptr);
    pause->GetComponent<Pause>()->btn_leave->Click();
  }

  // A shown banner: which event starts it and how long its appearance lasts.
  struct BannerCase {
    const char* name;
    std::function<void()> start;
    engine::Ref<engine::Object> Map::*field;
    float seconds;
  };
  std::vector<BannerCase> Banners() {
    auto combo = [this] {
      auto info = std::make_shared<ArgComboInfo>();
      info->combo = 4;
      info->score = 340;
      Dispatch(EventName::Combo, info);
    };
    auto target = [this] {
      auto arg = std::make_shared<ArgLevelTarget>();
      arg->show = true;
      arg->level = 2;
      arg->score = 10000;
      Dispatch(EventName::ShowTarget, arg);
    };
    return {{"combo", combo, &Map::go_combo, 1.3f},
            {"perfect", [this] { Dispatch(EventName::Perfect); }, &Map::go_perfect, 2.2f},
            {"complete", [this] { Dispatch(EventName::Compelete); }, &Map::go_compelete, 2.2f},
            {"target", target, &Map::go_target, 0.5f}};
  }

  // Sets the run's total, announces it as the board does, and reads the display frame by frame
  // until the count is over.
  std::vector<std::string> CountTo(int total, float dt) {
    GlobalData::Instance()->totalScore = total;
    Dispatch(EventName::RefreshScore);
    std::vector<std::string> shown;
    for (int i = 0; i < 1000 && map->refreshScore; ++i) {
      Step(dt);
      shown.push_back(TextOf(map->txt_score2));
    }
    return shown;
  }
};

TEST_F(MapTest, TemplateHasTheWidgetsAndTheBoardObjectsTheOthersLookUp) {
  EXPECT_TRUE(Errors().empty());
  for (auto* ref : {&map->txt_line, &map->txt_score2, &map->txt_combo1, &map->txt_combo2, &map->txt_combo3,
                    &map->txt_comboScore, &map->txt_targetLevel, &map->txt_targetScore})
    EXPECT_TRUE(*ref);
  for (auto* ref : {&map->go_props, &map->go_combo, &map->go_perfect, &map->go_compelete, &map->go_loading,
                    &map->go_drill, &map->go_target, &map->tran_userRoot, &map->tran_flag})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(map->btn_rainbow && map->btn_drill && map->btn_rearrange && map->btn_close && map->img_process);
  for (const auto& slot : map->trans_user) ASSERT_TRUE(slot);
  // Dressed in the stored theme (none stored: night).
  EXPECT_NEAR(At("img_bg")->GetComponent<engine::Image>()->color.r, 43 / 255.0f, 1e-4);
  EXPECT_TRUE(At("go_night")->activeSelf());
  EXPECT_FALSE(At("go_day")->activeSelf());

  engine::Object* pvp = world->Find("Map/img_pvpMask/root_pvp");
  engine::Object* mask = world->Find("Map/img_mask");
  ASSERT_TRUE(pvp && mask && world->Find("Map/root_pve") && world->Find("Map/txt_level"));
  EXPECT_TRUE(pvp->parent()->GetComponent<engine::RectMask>());
  engine::Image* input = mask->GetComponent<engine::Image>();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->raycastTarget);
  EXPECT_EQ(input->color.a, 0);

  // Cells are placed at (260·x, 260·y) inside the root, centred there (the cell template's pivot):
  // the 5 × 9 field lies on the tray and inside the clip; the extra row, where rainbow blocks wait
  // over full columns, shows whole at the tray's top edge, clear of the player slots and of the
  // hammer hint (a player may want to smash a waiting block); both lie under the input mask.
  auto cellCentre = [&](int x, int y) {
    engine::Rect r = engine::ScreenRect(*pvp);
    engine::Vec2 scale = {r.w / (4 * 260.0f), r.h / (9 * 260.0f)};
    return engine::Vec2{r.x + 260.0f * x * scale.x, r.y + r.h - 260.0f * y * scale.y};
  };
  auto inside = [](engine::Vec2 p, const engine::Object& o) {
    engine::Rect r = engine::ScreenRect(o);
    return p.x > r.x && p.x < r.x + r.w && p.y > r.y && p.y < r.y + r.h;
  };
  engine::Object* tray = At("img_board");
  ASSERT_NE(tray, nullptr);
  for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {0, 8}, {4, 8}}) EXPECT_TRUE(inside(cellCentre(x, y), *tray)) << x << y;
  EXPECT_FALSE(inside(cellCentre(2, 9), *tray));
  const engine::Rect clip = engine::ScreenRect(*pvp->parent());
  const float halfCell = 125 * engine::ScreenRect(*pvp).h / (9 * 260.0f);
  EXPECT_GE(cellCentre(2, 8).y - halfCell, clip.y) << "the top row is cut";
  const float waitingTop = cellCentre(2, 9).y - halfCell;
  EXPECT_GE(waitingTop, clip.y) << "a waiting block is cut";
  const engine::Rect slots = engine::ScreenRect(*At("user"));
  EXPECT_LE(slots.y + slots.h, waitingTop) << "the player slots cover a waiting block";
  const engine::Rect hint = engine::ScreenRect(*map->go_drill);
  EXPECT_LE(hint.y + hint.h, waitingTop) << "the hammer hint covers a waiting block";
  EXPECT_TRUE(inside(cellCentre(4, 9), *mask));
  EXPECT_TRUE(inside({cellCentre(4, 9).x, waitingTop + 1}, *mask));
}

TEST_F(MapTest, StartOfAGameClearsLocatesThenStartsTheModeAndShowsTheLine) {
  EXPECT_EQ(levels.seen, (std::vector<std::string>{"GetMapComponent", "StartPVPMode"}));
  EXPECT_EQ(TextOf(map->txt_line), "1000");
  EXPECT_EQ(map->curLine, 1000);
  EXPECT_TRUE(map->go_props->activeSelf());
  const auto& props = GlobalData::Instance()->dic_props;
  EXPECT_EQ(props.size(), 4u);
  for (const char* key : {"drill", "rainbow", "rearrange", "revive"}) EXPECT_FALSE(props.at(key)) << key;
}

TEST_F(MapTest, SinglePlayerModeHidesThePropsAndStartsTheDefaultMode) {
  map->Hide();
  Step(0.05f, 10);
  GlobalData::Instance()->curGameMode = GameMode::PVE;
  levels.seen.clear();
  ShowMap();
  EXPECT_EQ(levels.seen, (std::vector<std::string>{"GetMapComponent", "StartDefaultMode"}));
  EXPECT_FALSE(map->go_props->activeSelf());
}

// Alone there is nobody to wait for and no seats: no matchmaking overlay, no slots, no connection
// sounds; the level-target banner comes at once, and the row of levels shows the player's way
// through them, ten to a row: passed ones ticked, the one in play under the avatar, the ones ahead
// numbered. Back in the contest the slots and the matchmaking return.
TEST_F(MapTest, SinglePlayerModeShowsTheLevelRowInsteadOfTheRivals) {
  struct Case {
    int level;  // 0-based, as the level logic announces it
    int firstShown;
  } cases[] = {{0, 1}, {3, 1}, {9, 1}, {12, 11}};
  for (const Case& c : cases) {
    map->Hide();
    Step(0.05f, 10);
    Heard();
    GlobalData* g = GlobalData::Instance();
    g->curGameMode = GameMode::PVE;
    levels.level = c.level;
    levels.line = 4000 + c.level;
    ShowMap();
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_FALSE(map->go_loading->activeSelf());
    EXPECT_FALSE(map->tran_userRoot->activeSelf());
    EXPECT_TRUE(g->dic_player.empty());
    EXPECT_EQ(g->alivePlayerCount, 0);
    ASSERT_TRUE(map->go_target->activeSelf());
    EXPECT_EQ(TextOf(map->txt_targetLevel), "第" + std::to_string(c.level + 1) + "关");
    EXPECT_EQ(TextOf(map->txt_targetScore), std::to_string(4000 + c.level));
    engine::Object* stage = At("img_stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->activeInHierarchy());
    for (int i = 0; i < Map::kSlotCount; ++i) {
      const int shown = c.firstShown + i;  // 1-based
      const bool passed = shown < c.level + 1, now = shown == c.level + 1;
      engine::Object* node = stage->Find(std::to_string(i));
      ASSERT_NE(node, nullptr);
      SCOPED_TRACE("stone " + std::to_string(i));
      EXPECT_EQ(node->Find("txt_level")->GetComponent<engine::Text>()->text(), "第" + std::to_string(shown) + "关");
      EXPECT_EQ(node->Find("txt_number")->GetComponent<engine::Text>()->text(),
                passed || now ? "" : std::to_string(shown));
      EXPECT_EQ(node->Find("img_stone")->activeSelf(), !now);
      if (!now) {
        EXPECT_EQ(node->Find("img_stone")->GetComponent<engine::Image>()->spriteName(),
                  passed ? "atlas_ui/stage_done" : "atlas_ui/stage_ahead");
      }
      EXPECT_EQ(node->Find("img_halo")->activeSelf(), now);
      EXPECT_EQ(node->Find("img_player")->activeSelf(), now);
      if (now) {
        EXPECT_EQ(node->Find("img_player/img_icon")->GetComponent<engine::Image>()->spriteName(),
                  "atlas_head/head (3)");
      }
    }
    EXPECT_FLOAT_EQ(stage->Find("img_trackFill")->GetComponent<engine::Image>()->fillAmount,
                    static_cast<float>(c.level + 1 - c.firstShown) / 9);
    Step(0.05f, 100);  // five seconds: a contest's matchmaking would long be over
    EXPECT_EQ(map->connectedUserCount, 0);
    EXPECT_FALSE(map->go_loading->activeSelf());
    EXPECT_FALSE(map->go_target->activeSelf());
    EXPECT_TRUE(Heard().empty());
  }

  map->Hide();
  Step(0.05f, 10);
  GlobalData::Instance()->curGameMode = GameMode::PVP;
  levels.level = 0;
  ShowMap();
  EXPECT_TRUE(map->go_loading->activeSelf());
  EXPECT_TRUE(map->tran_userRoot->activeSelf());
  EXPECT_FALSE(At("img_stage")->activeSelf());
  FinishMatchmaking();
  EXPECT_EQ(GlobalData::Instance()->dic_player.size(), 10u);
}

struct CountCase {
  float start;  // the value on display when the board announces the new total
  int total;
  float dt;
  std::vector<std::string> shown;  // one entry per counted frame
};

TEST_F(MapTest, ScoreCountsTowardsTheTotalAtASpeedSetByTheGain) {
  std::vector<std::string> thousand;
  for (int v = 16; v < 1000; v += 16) thousand.push_back(std::to_string(v));
  thousand.push_back("1000");
  const CountCase cases[] = {
      {0, 100, 1.0f / 60, {"16", "32", "48", "64", "80", "96", "100"}},          // a group of two
      {100, 140, 1.0f / 60, {"106", "112", "118", "124", "130", "136", "140"}},  // the drill's single block
      {0, 999, 1.0f / 60, {"166", "332", "498", "664", "830", "996", "999"}},    // ten times faster than 1000
      {0, 1000, 1.0f / 60, thousand},
      {0, 500, 0.1f, {"500"}},
      {5000, 300, 1.0f / 60, {"300"}},  // a new game's lower total shows at once, no counting down
  };
  for (const CountCase& c : cases) {
    map->lastScore = c.start;
    EXPECT_EQ(CountTo(c.total, c.dt), c.shown) << c.start << " -> " << c.total;
    EXPECT_EQ(map->lastScore, static_cast<float>(c.total));
  }
}

TEST_F(MapTest, ANewTotalDuringACountRestartsItFromTheDisplayedValue) {
  map->lastScore = 0;
  GlobalData::Instance()->totalScore = 100;
  Dispatch(EventName::RefreshScore);
  Step(1.0f / 60, 2);
  EXPECT_EQ(TextOf(map->txt_score2), "32");
  EXPECT_EQ(CountTo(2032, 1.0f / 60).front(), "65");  // 2000 more: 33 a frame from 32
  EXPECT_EQ(TextOf(map->txt_score2), "2032");
  EXPECT_FALSE(map->refreshScore);
}

TEST_F(MapTest, ProgressBarAndFlagFollowTheScoreAgainstTheLine) {
  struct Case {
    float score;
    int line;
    float fill;
  } cases[] = {{0, 1000, 0}, {250, 1000, 0.25f}, {999, 1000, 0.999f}, {1000, 1000, 1}, {4000, 1000, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    map->OnScoreChanged(c.score, c.line, 2);
    EXPECT_FLOAT_EQ(map->img_process->fillAmount, c.fill) << c.score << "/" << c.line;
    engine::Vec2 flag = map->tran_flag->rect().anchoredPosition;
    EXPECT_FLOAT_EQ(flag.x, c.fill * 700 - 300);
    EXPECT_FLOAT_EQ(flag.y, -41);
  }
  // A new level measures the displayed value against its own line.
  map->lastScore = 3000;
  auto next = std::make_shared<ArgMap>();
  next->line = 12000;
  Dispatch(EventName::CreateMap, next);
  EXPECT_FLOAT_EQ(map->img_process->fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(map->tran_flag->rect().anchoredPosition.x, -125);
}

struct ComboCase {
  int combo, score;
  float scale;
  std::string text;
  std::vector<std::string> sounds;
};

TEST_F(MapTest, ChainPopUpScalesWithTheGroupAndCheersForSevenAndMore) {
  const ComboCase cases[] = {
      {1, 40, 0.9f, "1连锁", {"combo"}},
      {2, 100, 1.0f, "2连锁", {"combo"}},
      {5, 520, 1.3f, "5连锁", {"combo"}},
      {6, 740, 1.4f, "6连锁！", {"combo"}},
      {7, 1000, 1.5f, "7连锁！", {"combo", "nice"}},
      {8, 1300, 1.5f, "8连锁！", {"combo", "hurray"}},
      {15, 4520, 1.5f, "15连锁！", {"combo", "hurray"}},
  };
  for (const ComboCase& c : cases) {
    auto info = std::make_shared<ArgComboInfo>();
    info->combo = c.combo;
    info->score = c.score;
    Dispatch(EventName::Combo, info);
    EXPECT_TRUE(map->go_combo->activeSelf());
    EXPECT_FLOAT_EQ(map->go_combo->rect().scale.x, c.scale) << c.combo;
    EXPECT_FLOAT_EQ(map->go_combo->rect().scale.y, c.scale);
    for (auto* t : {&map->txt_combo1, &map->txt_combo2, &map->txt_combo3}) EXPECT_EQ(TextOf(*t), c.text);
    EXPECT_EQ(TextOf(map->txt_comboScore), std::to_string(c.score));
    Step();
    EXPECT_EQ(Heard(), c.sounds) << c.combo;
  }
}

TEST_F(MapTest, ARepeatedPopUpOrBannerStartsItsAppearanceOver) {
  auto info = std::make_shared<ArgComboInfo>();
  info->combo = 3;
  for (auto [event, field] : {std::pair{EventName::Combo, &Map::go_combo},
                              {EventName::Perfect, &Map::go_perfect},
                              {EventName::Compelete, &Map::go_compelete}}) {
    auto* clip = (map->*field)->GetComponent<engine::Animator>();
    ASSERT_NE(clip, nullptr);
    Dispatch(event, info);
    Step(0.1f, 6);
    EXPECT_GT(clip->NormalizedTime(), 0.25f);
    Dispatch(event, info);
    EXPECT_TRUE((map->*field)->activeSelf());
    EXPECT_LT(clip->NormalizedTime(), 0.05f);
  }
}

// The chain pop-up and the two banners fade out by their own animation; they stay active (only
// ClearUI switches them off), so nothing else cuts them short.
TEST_F(MapTest, EachBannerFadesOutByItsOwnAnimationAndOnlyClearUIEndsIt) {
  for (const BannerCase& c : Banners()) {
    if (c.field == &Map::go_target) continue;  // the target banner's own sequence closes it
    engine::Object* banner = (map->*c.field).get();
    c.start();
    Step(0.05f, 4);
    auto* fade = banner->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(fade, nullptr) << c.name;
    EXPECT_GT(fade->alpha, 0.9f) << c.name;
    Step(0.05f, static_cast<int>(std::lround(c.seconds / 0.05f)) - 8);
    EXPECT_GT(fade->alpha, 0.05f) << c.name << " is gone early";
    Step(0.05f, 10);
    EXPECT_TRUE(banner->activeSelf()) << c.name;
    EXPECT_EQ(fade->alpha, 0) << c.name << " outstays its moment";
  }
  map->ClearUI();
  for (const BannerCase& c : Banners()) EXPECT_FALSE((map->*c.field)->activeSelf()) << c.name;
}

// The move that reaches the line sends its chain and the complete banner together, a cleared
// board the perfect banner 0.2 s later, and the next board's target banner comes while they are
// up: all four stay up, and none covers the others' words.
TEST_F(MapTest, BannersUpTogetherAllStayAndKeepTheirWordsClearOfEachOther) {
  auto combo = std::make_shared<ArgComboInfo>();
  combo->combo = 9;  // the largest pop-up
  combo->score = 1620;
  Dispatch(EventName::Combo, combo);
  Dispatch(EventName::Compelete);
  Step(0.05f, 4);
  Dispatch(EventName::Perfect);
  Step(0.05f, 8);
  auto target = std::make_shared<ArgLevelTarget>();
  target->show = true;
  target->level = 2;
  target->score = 10000;
  Dispatch(EventName::ShowTarget, target);
  Step(0.05f, 5);  // every banner has grown to its size
  for (const BannerCase& c : Banners()) EXPECT_TRUE((map->*c.field)->activeInHierarchy()) << c.name;
  const std::pair<const char*, engine::Object*> words[] = {{"chain", &map->txt_combo1->object()},
                                                           {"chain score", &map->txt_comboScore->object()},
                                                           {"complete", map->go_compelete->Find("txt_caption")},
                                                           {"perfect", map->go_perfect->Find("txt_caption")},
                                                           {"target level", &map->txt_targetLevel->object()},
                                                           {"target line", &map->txt_targetScore->object()}};
  const engine::Rect tray = engine::ScreenRect(*At("img_board"));
  for (size_t a = 0; a < std::size(words); ++a) {
    ASSERT_NE(words[a].second, nullptr) << words[a].first;
    const engine::Rect r = engine::ScreenRect(*words[a].second);
    EXPECT_TRUE(r.y >= tray.y && r.y + r.h <= tray.y + tray.h) << words[a].first << " lies off the board";
    for (size_t b = a + 1; b < std::size(words); ++b) {
      if (std::string_view(words[a].first).substr(0, 5) == std::string_view(words[b].first).substr(0, 5)) continue;
      const engine::Rect both = engine::Intersect(r, engine::ScreenRect(*words[b].second));
      EXPECT_FALSE(both.w > 0 && both.h > 0) << words[a].first << " covers " << words[b].first;
    }
  }
}

TEST_F(MapTest, TheNextBoardLeavesTheBannersAndClosingTheGameEndsThem) {
  auto nextBoard = [&] {
    auto arg = std::make_shared<ArgMap>();
    arg->level = 1;
    arg->line = 10000;
    Dispatch(EventName::CreateMap, arg);
  };
  for (const BannerCase& c : Banners()) {
    c.start();
    Step(0.05f);
    nextBoard();
    EXPECT_TRUE((map->*c.field)->activeSelf()) << c.name << " ends with the last board";
    Step(0.05f, 50);
  }
  // A cleared board: its perfect banner comes 0.8 s before the next board and is seen in full.
  Dispatch(EventName::Perfect);
  Step(0.05f, 12);
  nextBoard();
  Step(0.05f, 24);
  auto* fade = map->go_perfect->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(fade, nullptr);
  EXPECT_GT(fade->alpha, 0.2f) << "the perfect banner is cut short";
  for (const BannerCase& c : Banners()) {
    c.start();
    Step(0.05f);
    LeaveGame();
    EXPECT_FALSE((map->*c.field)->activeSelf()) << c.name << " stays after closing";
    EXPECT_EQ(TextOf(map->txt_targetLevel), "");
    Step(0.05f, 10);
    ShowMap();
    FinishMatchmaking();
    Step(0.05f, 20);
  }
}

TEST_F(MapTest, LevelTargetBannerShowsForHalfASecondAndShowFalseHidesItAtOnce) {
  auto target = std::make_shared<ArgLevelTarget>();
  target->show = true;
  target->level = 3;
  target->score = 12000;
  Dispatch(EventName::ShowTarget, target);
  EXPECT_TRUE(map->go_target->activeSelf());
  EXPECT_EQ(TextOf(map->txt_targetLevel), "第3关");
  EXPECT_EQ(TextOf(map->txt_targetScore), "12000");
  Step(0.1f, 4);
  EXPECT_TRUE(map->go_target->activeSelf());
  Step(0.1f, 2);
  EXPECT_FALSE(map->go_target->activeSelf());
  EXPECT_EQ(TextOf(map->txt_targetLevel), "");
  EXPECT_EQ(TextOf(map->txt_targetScore), "");

  Dispatch(EventName::ShowTarget, target);
  target = std::make_shared<ArgLevelTarget>();
  Dispatch(EventName::ShowTarget, target);
  EXPECT_FALSE(map->go_target->activeSelf());
  EXPECT_EQ(TextOf(map->txt_targetLevel), "");
}

struct PropCase {
  std::string button;
  engine::Ref<engine::Button> Map::*field;
  std::string key, title, content, event;
  bool showsHint;
};

TEST_F(MapTest, EachPropAsksFirstThenStaysUsedUntilInitProps) {
  const PropCase cases[] = {
      {"img_props/btn_rainbow", &Map::btn_rainbow, "rainbow", "彩虹冰块",
       "降落一排彩虹冰块，彩虹冰块可以和任意一种冰块连锁", "Rainbow", false},
      {"img_props/btn_drill", &Map::btn_drill, "drill", "破冰锤", "可选择任意一个冰块敲碎", "Drill", true},
      {"img_props/btn_rearrange", &Map::btn_rearrange, "rearrange", "随机打乱", "打乱冰块的位置", "Rearrange", false},
  };
  auto& props = GlobalData::Instance()->dic_props;
  for (const PropCase& c : cases) {
    engine::Button* button = (map->*c.field).get();
    ASSERT_NE(button, nullptr);
    levels.seen.clear();

    button->Click();
    auto* dialog = ui()->TryGetUI("DiagSelection")->GetComponent<DiagSelection>();
    ASSERT_TRUE(dialog && dialog->isShow);
    EXPECT_EQ(dialog->txt_title->text(), c.title);
    EXPECT_EQ(dialog->txt_content->text(), c.content);
    EXPECT_EQ(dialog->txt_yes->text(), "确定");
    EXPECT_EQ(dialog->txt_right->text(), "返回");
    dialog->btn_no->Click();  // backing out changes nothing
    EXPECT_FALSE(props.at(c.key));
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(levels.seen.empty());
    Step(0.05f, 8);

    const bool hintBefore = map->go_drill->activeSelf();
    button->Click();
    dialog->btn_yes->Click();
    EXPECT_TRUE(props.at(c.key)) << c.key;
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(levels.seen, std::vector<std::string>{c.event});
    EXPECT_EQ(map->go_drill->activeSelf(), hintBefore || c.showsHint) << c.key;
    Step(0.05f, 8);
    button->Click();  // disabled: no second dialog
    EXPECT_FALSE(dialog->isShow);
  }

  // A revive makes the three props available again and keeps the revive used.
  auto revive = std::make_shared<ArgProps>();
  revive->revive = true;
  Dispatch(EventName::InitProps, revive);
  for (const PropCase& c : cases) {
    EXPECT_TRUE((map->*c.field)->interactable) << c.key;
    EXPECT_FALSE(props.at(c.key));
  }
  EXPECT_TRUE(props.at("revive"));
  EXPECT_EQ(props.size(), 4u);
}

TEST_F(MapTest, DrillHintGoesWhenTheHammerIsUsedOrTheScreenClears) {
  map->btn_drill->Click();
  ui()->TryGetUI("DiagSelection")->GetComponent<DiagSelection>()->btn_yes->Click();
  ASSERT_TRUE(map->go_drill->activeSelf());
  Dispatch(EventName::DrillDone);
  EXPECT_FALSE(map->go_drill->activeSelf());
  map->go_drill->SetActive(true);
  map->ClearUI();
  EXPECT_FALSE(map->go_drill->activeSelf());
}

TEST_F(MapTest, ReviveShowsTheReducedTotalAtOnce) {
  GlobalData::Instance()->totalScore = 2400;
  CountTo(2400, 0.05f);
  GlobalData::Instance()->totalScore = 900;
  Dispatch(EventName::RestartLevel);
  EXPECT_EQ(TextOf(map->txt_score2), "900");
  EXPECT_FALSE(map->refreshScore);
  EXPECT_FLOAT_EQ(map->img_process->fillAmount, 0.9f);
}

// A single-player game resumes with the saved total on display; the first removal counts on from
// it, not up again from whatever the display held before the game.
TEST_F(MapTest, AGameResumedWithASavedTotalCountsOnFromIt) {
  map->Hide();
  Step(0.05f, 10);
  GlobalData::Instance()->curGameMode = GameMode::PVE;
  GlobalData::Instance()->totalScore = 30000;
  levels.line = 24500;
  ShowMap();
  EXPECT_EQ(TextOf(map->txt_score2), "30000");
  EXPECT_FLOAT_EQ(map->img_process->fillAmount, 1);
  EXPECT_EQ(CountTo(30100, 1.0f / 60),
            (std::vector<std::string>{"30016", "30032", "30048", "30064", "30080", "30096", "30100"}));
  EXPECT_FLOAT_EQ(map->img_process->fillAmount, 1);
}

TEST_F(MapTest, LeavingFromThePauseDiscardsTheBoardAndReturnsToTheMainScreen) {
  levels.seen.clear();
  LeaveGame();
  EXPECT_EQ(levels.seen, std::vector<std::string>{"ClearMap"});
  EXPECT_FALSE(map->isShow);
  EXPECT_EQ(TextOf(map->txt_line), "");
  Step(0.05f, 10);  // the "out" clip hands over to the main screen
  EXPECT_FALSE(map->object().activeSelf());
  engine::Object* main = ui()->TryGetUI("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->activeSelf());
  EXPECT_EQ(ui()->GetTop(), "Main");
}

TEST_F(MapTest, DefeatEventReturnsToTheMainScreen) {
  Dispatch(EventName::Defeat);
  Step(0.05f, 10);
  EXPECT_FALSE(map->object().activeSelf());
  ASSERT_NE(ui()->TryGetUI("Main"), nullptr);
  EXPECT_TRUE(ui()->TryGetUI("Main")->activeSelf());
}

// Phones from 16:9 to 19.5:9: the layout is as tall as the screen, so the taller the phone, the
// narrower the room across; nothing on the screen may run into its neighbour or off the edge.
TEST_F(MapTest, NothingOverlapsOrLeavesTheScreenFromNineBySixteenToNineteenAndAHalfByNine) {
  const std::pair<int, int> sizes[] = {{720, 1280}, {1080, 1920}, {720, 1560}, {1080, 2340}};
  std::vector<std::string> parts = {"btn_close",
                                    "txt_score",
                                    "img_levelPlate",
                                    "txt_score/img_linePlate",
                                    "img_progress/img_track",
                                    "img_board",
                                    "img_props/btn_rainbow",
                                    "img_props/btn_drill",
                                    "img_props/btn_rearrange"};
  for (int i = 0; i < Map::kSlotCount; ++i) {
    parts.push_back("user/" + std::to_string(i) + "/img_mask");
    parts.push_back("user/" + std::to_string(i) + "/txt_province");
  }
  for (auto [w, h] : sizes) {
    world->SetScreenSize(w, h);
    Step(0.05f, 2);
    std::vector<engine::Rect> rects;
    for (const std::string& path : parts) {
      engine::Object* o = At(path);
      ASSERT_NE(o, nullptr) << path;
      engine::Rect r = engine::ScreenRect(*o);
      EXPECT_GE(r.x, 0) << path << " leaves a " << w << "x" << h << " screen";
      EXPECT_LE(r.x + r.w, static_cast<float>(w)) << path << " leaves a " << w << "x" << h << " screen";
      EXPECT_GE(r.y, 0) << path << " leaves a " << w << "x" << h << " screen";
      EXPECT_LE(r.y + r.h, static_cast<float>(h)) << path << " leaves a " << w << "x" << h << " screen";
      rects.push_back(r);
    }
    // Boxes that merely touch still read as one word ("江苏省江苏省"): ask for a few pixels between.
    constexpr float kGap = 3;
    auto grown = [&](engine::Rect r) { return engine::Rect{r.x - kGap / 2, r.y - kGap / 2, r.w + kGap, r.h + kGap}; };
    for (size_t a = 0; a < parts.size(); ++a)
      for (size_t b = a + 1; b < parts.size(); ++b) {
        engine::Rect both = engine::Intersect(grown(rects[a]), grown(rects[b]));
        EXPECT_FALSE(both.w > 0 && both.h > 0) << parts[a] << " runs into " << parts[b] << " at " << w << "x" << h;
      }
  }
}

// The level row from 9:16 to 19.5:9, with one- to three-digit level numbers: every number and
// label, laid out by the real fonts, stays on the screen and clear of its neighbours.
TEST_F(MapTest, TheLevelRowFitsEveryPhoneUpToThreeDigitLevels) {
  platform::WindowOptions options;
  options.headless = true;
  options.width = 720;
  options.height = 1280;
  std::string error;
  std::unique_ptr<platform::Window> window = platform::OpenWindow(options, &error);
  ASSERT_TRUE(window) << error;
  auto ink = [&](engine::Object& o, engine::Rect* out) {
    auto* text = o.GetComponent<engine::Text>();
    platform::DrawList list;
    if (!text || !o.activeInHierarchy()) return false;
    text->Draw(list, engine::PlacementOf(o));
    if (list.cmds.empty()) return false;
    const platform::TextCmd& cmd = list.cmds.front().text;
    const platform::TextMetrics m = window->renderer().MeasureText(cmd);
    *out = {cmd.box.x + (cmd.box.w - m.width) / 2, cmd.box.y + (cmd.box.h - m.height) / 2, m.width, m.height};
    return true;
  };
  const std::pair<int, int> sizes[] = {{720, 1280}, {720, 1560}, {1080, 2340}};
  for (int level : {3, 105, 995}) {
    map->Hide();
    Step(0.05f, 10);
    GlobalData::Instance()->curGameMode = GameMode::PVE;
    levels.level = level;
    ShowMap();
    for (auto [w, h] : sizes) {
      world->SetScreenSize(w, h);
      Step(0.05f, 2);
      std::vector<std::pair<std::string, engine::Rect>> inks;
      for (int i = 0; i < Map::kSlotCount; ++i)
        for (const char* part : {"txt_level", "txt_number"}) {
          const std::string path = "img_stage/" + std::to_string(i) + "/" + part;
          engine::Rect r;
          if (ink(*At(path), &r)) inks.emplace_back(path, r);
        }
      ASSERT_GE(inks.size(), 10u);
      for (size_t a = 0; a < inks.size(); ++a) {
        const auto& [path, r] = inks[a];
        EXPECT_GE(r.x, 0) << path << " of level " << level << " leaves a " << w << "x" << h << " screen";
        EXPECT_LE(r.x + r.w, static_cast<float>(w)) << path << " of level " << level << " at " << w << "x" << h;
        for (size_t b = a + 1; b < inks.size(); ++b) {
          engine::Rect both = engine::Intersect(r, inks[b].second);
          EXPECT_FALSE(both.w > 0 && both.h > 0)
              << path << " runs into " << inks[b].first << " at level " << level << ", " << w << "x" << h;
        }
        // A number sits inside its stone.
        if (path.ends_with("txt_number")) {
          const engine::Rect stone = engine::ScreenRect(*At(path.substr(0, path.size() - 10) + "img_stone"));
          EXPECT_GE(r.x, stone.x) << path << " of level " << level << " at " << w << "x" << h;
          EXPECT_LE(r.x + r.w, stone.x + stone.w) << path << " of level " << level << " at " << w << "x" << h;
        }
      }
    }
  }
}

TEST_F(MapTest, HandlersGiveNoReactionToAMissingRecord) {
  Dispatch(EventName::Combo);
  Dispatch(EventName::ShowCurLevelInfo);
  Dispatch(EventName::ShowTarget);
  Dispatch(EventName::InitProps);
  Dispatch(EventName::CreateMap);
  EXPECT_EQ(Errors().size(), 5u);
  EXPECT_FALSE(map->go_combo->activeSelf());
  EXPECT_EQ(map->curLine, 1000);
}

}  // namespace
