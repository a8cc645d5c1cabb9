// In-game screen: widget look-ups, bus handlers, the start of a game, the score counter, the
// progress bar and the close button.
#include "game/ui/screens/Map.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GameMode.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/Pause.h"

using namespace Assets::Scripts::Event;
using Assets::Scripts::UI::Base::UIManager;

namespace {

// Gives null both when the path is not found and when the object lacks a T. The field then stays
// empty, and the helpers below and the handlers skip it.
template <class T>
T* At(const engine::Object& root, std::string_view path) {
  engine::Object* o = root.Find(path);
  return o ? o->GetComponent<T>() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.get()) t->SetText(std::move(text));
}

void SetActive(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* obj = o.get()) obj->SetActive(on);
}

// The cast cuts off any fraction, so 1234.0 reads "1234" with no decimal point.
std::string Whole(float value) {
  return fmt::format("{}", static_cast<long long>(value));
}

}  // namespace

// ---------------------------------------------------------------- set-up, once

void Map::GetComponent() {
  const engine::Object& self = object();
  go_props = self.Find("img_props");
  btn_rainbow = At<engine::Button>(self, "img_props/btn_rainbow");
  btn_drill = At<engine::Button>(self, "img_props/btn_drill");
  btn_rearrange = At<engine::Button>(self, "img_props/btn_rearrange");
  btn_close = At<engine::Button>(self, "btn_close");
  go_combo = self.Find("go_combo/Combo1");
  txt_combo1 = At<engine::Text>(self, "go_combo/Combo1/Text1");
  txt_combo2 = At<engine::Text>(self, "go_combo/Combo1/Text1/Text2");
  txt_combo3 = At<engine::Text>(self, "go_combo/Combo1/Text1/Text3");
  txt_comboScore = At<engine::Text>(self, "go_combo/Combo1/Text1/score");
  txt_line = At<engine::Text>(self, "txt_score/txt_nextScore");
  txt_score2 = At<engine::Text>(self, "txt_score/txt_score2");
  go_perfect = self.Find("go_perfect");
  go_compelete = self.Find("go_levelcomplate");
  tran_userRoot = self.Find("user");
  go_loading = self.Find("img_loading");
  go_drill = self.Find("img_drill");
  // The slots are the children of "user" named "0" to "9". A missing child leaves its entry empty
  // without moving the others, so index and name always agree.
  if (engine::Object* root = tran_userRoot.get())
    for (int i = 0; i < kSlotCount; ++i) trans_user[static_cast<size_t>(i)] = root->Find(std::to_string(i));
  go_target = self.Find("img_target");
  txt_targetLevel = At<engine::Text>(self, "img_target/txt_level");
  txt_targetScore = At<engine::Text>(self, "img_target/txt_score");

  // The overlay's count beside its caption; not one of the game's fields.
  txt_matchCount_ = At<engine::Text>(self, "img_loading/img_match/txt_count");
  go_stage_ = self.Find("img_stage");

  // This only reports. The screen goes on without the missing widgets because each use tests its
  // reference first. Widgets outside this list, such as the prop buttons, the banners and the
  // level row, can be absent without a message.
  if (!txt_score2 || !txt_line || !go_combo || !go_target || !go_loading || !tran_userRoot || !btn_close)
    engine::Log::Error(
        "Map: the screen template lacks some of txt_score/txt_score2, txt_score/txt_nextScore, "
        "go_combo/Combo1, img_target, img_loading, user, btn_close; check Prefab/ui/Map");
}

void Map::AddEvent() {
  auto* bus = EventCenter::Instance();
  bus->AddEvent(EventName::Defeat, EventMethod(this, &Map::HideWhenShowLaunch));
  bus->AddEvent(EventName::Combo, EventMethod(this, &Map::Combo));
  bus->AddEvent(EventName::RefreshScore, EventMethod(this, &Map::RefreshScore));
  bus->AddEvent(EventName::ShowCurLevelInfo, EventMethod(this, &Map::ShowCurLevelInfo));
  bus->AddEvent(EventName::Perfect, EventMethod(this, &Map::Perfect));
  bus->AddEvent(EventName::Compelete, EventMethod(this, &Map::Compelete));
  bus->AddEvent(EventName::Restart, EventMethod(this, &Map::Restart));
  bus->AddEvent(EventName::RestartLevel, EventMethod(this, &Map::RestartLevel));
  bus->AddEvent(EventName::DrillDone, EventMethod(this, &Map::DrillDone));
  bus->AddEvent(EventName::ShowTarget, EventMethod(this, &Map::ShowTarget));
  bus->AddEvent(EventName::InitProps, EventMethod(this, &Map::OnInitProps));
  bus->AddEvent(EventName::CreateMap, EventMethod(this, &Map::OnCreateMap));

  // The dialogs may outlive a destroyed screen; their actions hold only a weak reference.
  engine::Ref<Map> self(this);
  // The listener copies self and action, since both locals are gone by the time a click arrives. A
  // button that was not found is skipped.
  auto attach = [&](const engine::Ref<engine::Button>& btn, void (Map::*action)()) {
    if (engine::Button* b = btn.get())
      b->AddListener([self, action] {
        if (Map* m = self.get()) (m->*action)();
      });
  };
  attach(btn_rainbow, &Map::Rainbow);
  attach(btn_drill, &Map::Drill);
  attach(btn_rearrange, &Map::Rearrange);
  attach(btn_close, &Map::ShowPause);
}

void Map::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  UIBase::Load(fields, ctx);
  engine::ReadFloat(fields, "waitTime", &waitTime);
  std::string path;
  // The object is handed over later through the callback, so img_process and tran_flag can still
  // be empty when the bar is first drawn; OnScoreChanged tests both. The callbacks do not capture
  // path, which is why it can be reused for the second field.
  if (engine::ReadString(fields, "img_process", &path))
    ctx.ResolveLater(path, [this](engine::Object* o) {
      if (o) img_process = o->GetComponent<engine::Image>();
    });
  if (engine::ReadString(fields, "tran_flag", &path))
    ctx.ResolveLater(path, [this](engine::Object* o) { tran_flag = o; });
}

// ---------------------------------------------------------------- start of a game

void Map::Refresh() {
  // The order matters: props are reset to unused and old texts cleared before the board is told to
  // get its components, and that comes before RestartMap sends the start event. RefreshButton runs
  // last so that the buttons match what dic_props holds after those events.
  InitProps(false, false, false, false);
  ClearUI();
  EventCenter::Instance()->DispatchEvent(EventName::GetMapComponent);
  RestartMap();
  RefreshButton();
}

// The set-up for the mode comes before its start event. In a contest, Loading has then already
// filled dic_player and set alivePlayerCount to 10. InitStr follows the event so that it reads the
// total left by the start.
void Map::RestartMap() {
  const bool alone = GlobalData::Instance()->curGameMode == GameMode::PVE;
  if (alone)
    PlayAlone();
  else
    Loading();
  auto* bus = EventCenter::Instance();
  // An active go_target is taken as the sign that a banner is already up. With curLevel still 0
  // the banner started here names level 1. In a contest Connecting starts the same banner instead,
  // once the tenth slot has connected.
  if (alone) {
    SetActive(go_props, false);
    bus->DispatchEvent(EventName::StartDefaultMode);
    // Nobody to wait for: the first level's target comes at once, unless the board has already
    // announced it (it does so for every level but the first).
    if (!(go_target && go_target->activeSelf())) StartRoutine(AutoTarget(true, curLevel + 1, curLine));
  } else {
    SetActive(go_props, true);
    bus->DispatchEvent(EventName::StartPVPMode);
  }
  InitStr();
}

void Map::InitStr() {
  // Stops a count in progress, which would otherwise overwrite the total shown here on the next
  // Update.
  refreshScore = false;
  const int32_t total = GlobalData::Instance()->totalScore;
  // The display now holds the total, so the next count starts from it: a game resumed with a saved
  // total would otherwise fall back to the old value shown before and count up again from there.
  lastScore = static_cast<float>(total);
  SetText(txt_score2, std::to_string(total));
  OnScoreChanged(static_cast<float>(total), curLine, 1);
}

// Clears only what is on display: lastScore, totalScore and curLine keep their values. The target
// banner is not among these widgets; Hide closes it through CloseTarget.
void Map::ClearUI() {
  for (auto* label : {&txt_line, &txt_score2, &txt_combo1, &txt_combo2, &txt_combo3, &txt_comboScore})
    SetText(*label, "");
  for (auto* o : {&go_combo, &go_perfect, &go_compelete, &go_drill}) SetActive(*o, false);
  refreshScore = false;
  OnScoreChanged(0, curLine, 0);
}

// True means the prop is used up, so its button becomes unusable. Clearing first drops any other
// key from the shared map. "revive" is recorded like the rest but has no button on this screen.
void Map::InitProps(bool drill, bool rainbow, bool rearrange, bool revive) {
  auto& props = GlobalData::Instance()->dic_props;
  props.clear();
  props["drill"] = drill;
  props["rainbow"] = rainbow;
  props["rearrange"] = rearrange;
  props["revive"] = revive;
  if (engine::Button* b = btn_drill.get()) b->interactable = !drill;
  if (engine::Button* b = btn_rearrange.get()) b->interactable = !rearrange;
  if (engine::Button* b = btn_rainbow.get()) b->interactable = !rainbow;
}

void Map::RefreshButton() {
  const auto& props = GlobalData::Instance()->dic_props;
  // A key that is not in the map counts as unused. The look-up goes through find because
  // operator[] would insert the key and does not work on a const map.
  auto used = [&](const char* key) {
    auto it = props.find(key);
    return it != props.end() && it->second;
  };
  if (engine::Button* b = btn_drill.get()) b->interactable = !used("drill");
  if (engine::Button* b = btn_rearrange.get()) b->interactable = !used("rearrange");
  if (engine::Button* b = btn_rainbow.get()) b->interactable = !used("rainbow");
}

void Map::Hide() {
  Pause::Release();  // however the game ends, it does not stay paused
  ClearUI();
  // Hiding ends the target banner's sequence before it can close the banner; a closed game's
  // level must not greet the next one.
  CloseTarget();
  UIBase::Hide();
}

// ---------------------------------------------------------------- score and progress

void Map::Update() {
  if (!refreshScore) return;
  // The speed is fixed by the gain at the start of the count, not by what remains, so a gain of
  // 1000 or more takes about a second. Smaller gains run ten times faster: 300 at a frame time of
  // 1/64 s gives 4.6875, then 46.875.
  float step = offsetScore * world().time().deltaTime;
  if (offsetScore < 1000) step *= 10;
  // Truncating keeps the displayed value whole. In the example each frame adds 46, so six frames
  // reach 276 and the seventh, at 322, is cut back to 300 below.
  lastScore += std::trunc(step);
  // A negative offset means the total has dropped; the display then jumps straight to it instead
  // of counting down. An offset of 0 also ends the count on this frame.
  if (lastScore >= totalScore || offsetScore < 0) {
    lastScore = totalScore;
    refreshScore = false;
  }
  SetText(txt_score2, Whole(lastScore));
  OnScoreChanged(lastScore, curLine, 2);
  if (refreshScore) world().WakeWithin(0);  // counts up frame by frame, even in steps too small to see
}

// The flag only tells the callers apart in the log: 0 from ClearUI, 1 from InitStr, 2 from Update,
// 3 from OnCreateMap. The line is passed in rather than read from curLine because OnCreateMap
// supplies its own.
void Map::OnScoreChanged(float score, int line, int flag) {
  ++count;
  engine::Log::Infof("id {}       flag {}       score {}", count, flag, score);
  float fill = 0;
  if (score > static_cast<float>(line))
    fill = 1;
  else if (line > 0)
    fill = score / static_cast<float>(line);
  // Before the first level is announced the line is 0: an empty bar rather than 0 / 0.
  if (engine::Image* bar = img_process.get()) bar->fillAmount = fill;
  // The flag travels 700 units along with the bar: fill 0 puts it at x = -300, 0.5 at 50 and 1 at
  // 400.
  if (engine::Object* flagNode = tran_flag.get()) flagNode->rect().anchoredPosition = {fill * 700 - 300, -41};
}

// ---------------------------------------------------------------- bus handlers

void Map::HideWhenShowLaunch(engine::Object*, ArgPtr) {
  if (UIManager* manager = UIManager::Instance()) manager->Show("Main", this);
}

void Map::Combo(engine::Object*, ArgPtr arg) {
  // The cast gives null for an empty argument as well as for a record of another type, so both end
  // in the error below and leave the pop-up alone.
  auto info = std::dynamic_pointer_cast<ArgComboInfo>(arg);
  if (!info) {
    engine::Log::Error("Map: Combo needs an ArgComboInfo record");
    return;
  }
  ShowCombo(info->combo, info->score);
}

// Only sets the goal; Update does the counting. The gain is measured from the value on display, so
// a call during a count restarts it from there: with 200 showing and a new total of 1700, the
// offset is 1500.
void Map::RefreshScore(engine::Object*, ArgPtr) {
  totalScore = static_cast<float>(GlobalData::Instance()->totalScore);
  offsetScore = totalScore - lastScore;
  refreshScore = true;
}

void Map::ShowCurLevelInfo(engine::Object*, ArgPtr arg) {
  auto map = std::dynamic_pointer_cast<ArgMap>(arg);
  if (!map) {
    engine::Log::Error("Map: ShowCurLevelInfo needs an ArgMap record");
    return;
  }
  SetText(txt_line, std::to_string(map->line));
  // Both values are kept for later calls: curLine scales the bar on the next score change and
  // curLevel + 1 names the level on the opening banner. They are stored before ShowStage, which
  // gets no arguments. The bar itself is not redrawn here.
  curLevel = map->level;
  curLine = map->line;
  if (GlobalData::Instance()->curGameMode == GameMode::PVE) ShowStage();
}

void Map::Perfect(engine::Object*, ArgPtr) {
  // RestartBanner switches an active banner off and on again, so its animation starts over even if
  // the last one is still up.
  RestartBanner(go_perfect.get());
}

void Map::Compelete(engine::Object*, ArgPtr) {
  RestartBanner(go_compelete.get());
}

// Repeats the whole start of a game, including matchmaking in a contest, but without the ClearUI
// and prop reset that Refresh does first.
void Map::Restart(engine::Object*, ArgPtr) {
  RestartMap();
}

void Map::RestartLevel(engine::Object*, ArgPtr) {
  // Within a running game only the score display and the bar are set again; matchmaking and the
  // start event are left out.
  InitStr();
}

void Map::DrillDone(engine::Object*, ArgPtr) {
  SetActive(go_drill, false);
}

void Map::ShowTarget(engine::Object*, ArgPtr arg) {
  auto target = std::dynamic_pointer_cast<ArgLevelTarget>(arg);
  if (!target) {
    engine::Log::Error("Map: ShowTarget needs an ArgLevelTarget record");
    return;
  }
  if (!isActiveAndEnabled()) return;  // a hidden screen runs no sequences; nothing would be seen
  // With show false the routine closes the banner at once. Otherwise it stays up for waitTime
  // seconds.
  StartRoutine(AutoTarget(target->show, target->level, target->score));
}

void Map::OnInitProps(engine::Object*, ArgPtr arg) {
  auto props = std::dynamic_pointer_cast<ArgProps>(arg);
  if (!props) {
    engine::Log::Error("Map: InitProps needs an ArgProps record");
    return;
  }
  // Updates the shared flags and the buttons together, so no RefreshButton call is needed
  // afterwards.
  InitProps(props->drill, props->rainbow, props->rearrange, props->revive);
}

void Map::OnCreateMap(engine::Object*, ArgPtr arg) {
  auto map = std::dynamic_pointer_cast<ArgMap>(arg);
  if (!map) {
    engine::Log::Error("Map: CreateMap needs an ArgMap record");
    return;
  }
  // Redraws the bar for the value on display against the new map's line. curLine is not changed
  // here; ShowCurLevelInfo does that.
  OnScoreChanged(lastScore, map->line, 3);
}

// ---------------------------------------------------------------- close

void Map::Close() {
  // The board is told to clear before the menu is shown. Hide then ends the pause, stops the score
  // count and closes the target banner.
  EventCenter::Instance()->DispatchEvent(EventName::ClearMap);
  if (UIManager* manager = UIManager::Instance()) manager->Show("Main", this);
  Hide();
}
