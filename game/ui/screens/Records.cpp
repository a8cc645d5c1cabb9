/*
 * Fills a statistics screen from the saved records and draws the contest history as a bar chart.
 * GetComponent looks up the widgets Refresh writes to, so it has to run first. Refresh takes one
 * snapshot of the records, writes the value texts from it and passes it on to ShowChart. The
 * single-player level alone comes from elsewhere, the user record in the same store. Chart images
 * are kept between showings and hidden when there are fewer contests than images.
 */
#include "game/ui/screens/Records.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/levels/Records.h"
#include "game/levels/Userdata.h"
#include "game/ui/base/UIManager.h"
#include "game/ui/screens/WidgetLookup.h"

using Assets::Scripts::UI::Base::UIManager;

namespace {

// Indexed by Field, so the order must match the enum: index 2 is kBestRank and "stats/bestRank". A
// new field needs its path at the same position, or GetComponent reads the wrong entry or past the
// end.
constexpr const char* kFieldPaths[] = {"stats/played",    "stats/won",    "stats/bestRank",    "stats/bestLevel",
                                       "stats/bestTotal", "stats/streak", "stats/singleLevel", "stats/singleBest"};
constexpr const char* kNone = "—";
// The bars' field inside the chart, in layout units: fifty bars share its width.
constexpr float kFieldW = 820, kFieldH = 440, kCapSize = 34, kMinBar = 12;

// Levels count from 1 here; 0 or less means none was reached and gives the dash.
std::string Level(int32_t level) {
  return level > 0 ? fmt::format("第{}关", level) : kNone;
}

// The single-player mode keeps its level in the user record, counted from 0.
std::string SingleLevel(engine::Store& store) {
  const std::string raw = store.GetString("userdata", "");
  if (raw.empty()) return kNone;
  std::optional<Userdata> u = Userdata::FromJson(raw, "userdata", nullptr);
  // A stored curLevel of 4 reads as level 5; without a usable record the dash is shown.
  return u ? Level(u->curLevel + 1) : kNone;
}

engine::Image* MakeImage(engine::World& world, engine::Object* parent, const char* name) {
  engine::Object* o = world.CreateObject(name, parent);
  auto* img = o->AddComponent<engine::Image>();
  img->raycastTarget = false;
  return img;
}

}  // namespace

void Records::GetComponent() {
  engine::Object& self = object();
  btn_close = screens::WidgetAt<engine::Button>(self, "btn_close");
  for (int i = 0; i < kFields; ++i)
    values_[static_cast<size_t>(i)] = screens::WidgetAt<engine::Text>(self, std::string(kFieldPaths[i]) + "/txt_value");
  txt_top_ = screens::WidgetAt<engine::Text>(self, "chart/txt_top");
  txt_empty_ = screens::WidgetAt<engine::Text>(self, "chart/txt_empty");
  bars_ = self.Find("chart/bars");
}

void Records::AddEvent() {
  if (btn_close)
    btn_close->AddListener([this] {
      if (UIManager* ui = UIManager::Instance()) ui->Show("Main", this);
    });
}

void Records::Refresh() {
  engine::Store& store = engine::Prefs();
  const PlayerRecords r = LoadRecords(store);
  // A text the template lacks is skipped, and the other values are still written.
  auto set = [&](Field f, std::string text) {
    if (engine::Text* t = values_[static_cast<size_t>(f)].get()) t->SetText(std::move(text));
  };
  set(kPlayed, std::to_string(r.played));
  set(kWon, std::to_string(r.won));
  set(kBestRank, r.bestRank > 0 ? fmt::format("第{}名", r.bestRank) : kNone);
  set(kBestLevel, Level(r.bestLevel));
  set(kBestTotal, r.played > 0 ? std::to_string(r.bestTotal) : kNone);
  set(kStreak,
      r.longestStreak > r.streak ? fmt::format("{}（最长 {}）", r.streak, r.longestStreak) : std::to_string(r.streak));
  set(kSingleLevel, SingleLevel(store));
  set(kSingleBest, r.singleBestTotal > 0 ? std::to_string(r.singleBestTotal) : kNone);
  ShowChart(r);
}

void Records::ShowChart(const PlayerRecords& r) {
  engine::Object* field = bars_.get();
  if (!field) return;
  if (engine::Text* t = txt_empty_.get()) t->object().SetActive(r.history.empty());
  // Starting at 1 keeps an empty history valid. The rounding below turns 7 into 10, leaves 10 at
  // 10 and never goes under 5, so the division by top is safe from zero.
  int32_t top = 1;
  for (const ContestEntry& e : r.history) top = std::max(top, e.level);
  // A round top for the scale: the chart reads in whole steps of five levels.
  top = std::max(5, (top + 4) / 5 * 5);
  if (engine::Text* t = txt_top_.get()) t->SetText(r.history.empty() ? "" : Level(top));

  const size_t n = r.history.size();
  // Both lists grow together, so one index finds a contest's bar and its cap.
  while (bar_.size() < n) {
    const std::string i = std::to_string(bar_.size());
    bar_.emplace_back(MakeImage(world(), field, ("bar " + i).c_str()));
    cap_.emplace_back(MakeImage(world(), field, ("cap " + i).c_str()));
  }
  // The slot comes from the full history length, 820 / 50 = 16.4 units, not from n, so bars keep
  // their width while the history fills up.
  const float slot = kFieldW / static_cast<float>(PlayerRecords::kHistory);
  for (size_t i = 0; i < bar_.size(); ++i) {
    engine::Image* bar = bar_[i].get();
    engine::Image* cap = cap_[i].get();
    if (!bar || !cap) continue;
    const bool shown = i < n;
    bar->object().SetActive(shown);
    cap->object().SetActive(shown);
    if (!shown) continue;
    const ContestEntry& e = r.history[i];
    // The cap's height is held back from the field: with top 10, level 5 gives 406 * 5 / 10 = 203
    // and level 10 gives 406 of 440. Level 1 under a top of 50 would be about 8, so the minimum of
    // 12 keeps it visible.
    const float h = std::max(kMinBar, (kFieldH - kCapSize) * static_cast<float>(e.level) / static_cast<float>(top));
    // Oldest on the left, the latest against the right edge, as a history reads.
    const float x = -kFieldW / 2 + slot * (static_cast<float>(PlayerRecords::kHistory - n + i) + 0.5f);
    engine::RectTransform& br = bar->object().rect();
    // With the pivot at the bottom edge, the bar grows upwards from the field's base.
    br.pivot = {0.5f, 0.f};
    br.anchoredPosition = {x, -kFieldH / 2};
    br.sizeDelta = {slot * 0.62f, h};
    bar->SetSpriteName(e.won ? "atlas_ui/chart_bar_win" : "atlas_ui/chart_bar");
    engine::RectTransform& cr = cap->object().rect();
    const float capSize = e.won ? kCapSize * 1.25f : kCapSize * 0.8f;
    cr.anchoredPosition = {x, -kFieldH / 2 + h + capSize * 0.35f};
    cr.sizeDelta = {capSize, capSize};
    cap->SetSpriteName(e.won ? "atlas_ui/chart_cap_win" : "atlas_ui/chart_cap");
  }
}
