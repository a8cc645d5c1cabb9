// Layout of the front, settings, result and dialog screens on the screen shapes phones have: texts
// fit their boxes as the real fonts lay them out, nothing a player reads or taps overlaps, and
// buttons keep clear of their panel's frame.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/slider.h"
#include "engine/toggle.h"
#include "game/core/GlobalData.h"
#include "platform/backend.h"
#include "tests/game/start_scene_fixture.h"

namespace {

using Assets::Scripts::UI::Base::DiagManager;

struct ScreenSize {
  int w, h;
};

// 9:16, 19.5:9 at two densities, and the 1440 x 2560 reference.
const ScreenSize kSizes[] = {{720, 1280}, {720, 1560}, {1080, 2340}, {1440, 2560}};

// How far, in layout units, a button or text must stay inside its panel: the frame's border plus
// some air, so nothing seems to sit on the edge.
constexpr float kFrameInset = 56;

// Something a player reads or taps, with the rect it covers on screen.
struct Widget {
  const engine::Object* object;
  engine::Rect rect;
  std::string what;
};

std::string PathOf(const engine::Object& o, const engine::Object& root) {
  std::string path = o.name();
  for (const engine::Object* p = o.parent(); p && p != &root; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

bool IsAncestor(const engine::Object* a, const engine::Object* b) {
  for (const engine::Object* p = b->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b, float slack) {
  return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}

// Clear of the left, right and bottom edges; the top of every panel carries its title ribbon.
bool ClearOfFrame(const engine::Rect& inner, const engine::Rect& outer, float inset) {
  return inner.x >= outer.x + inset && inner.x + inner.w <= outer.x + outer.w - inset &&
         inner.y + inner.h <= outer.y + outer.h - inset;
}

// Where the laid-out lines of a text land inside its box.
engine::Rect InkRect(const platform::TextCmd& cmd, const platform::TextMetrics& m) {
  engine::Rect r{cmd.box.x, cmd.box.y, m.width, m.height};
  if (cmd.halign == platform::HAlign::Center) r.x += (cmd.box.w - m.width) / 2;
  if (cmd.halign == platform::HAlign::Right) r.x += cmd.box.w - m.width;
  if (cmd.valign == platform::VAlign::Middle) r.y += (cmd.box.h - m.height) / 2;
  if (cmd.valign == platform::VAlign::Bottom) r.y += cmd.box.h - m.height;
  return r;
}

class ScreenLayoutTest : public game_test::StartSceneScreensTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  static void SetUpTestSuite() {
    StartSceneScreensTest::SetUpTestSuite();
    platform::WindowOptions options;
    options.headless = true;
    options.width = 720;
    options.height = 1280;
    std::string error;
    window_ = platform::OpenWindow(options, &error).release();
    if (!window_) ADD_FAILURE() << "no headless window to measure texts with: " << error;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    StartSceneScreensTest::SetUp();
    if (!window_) GTEST_SKIP() << "no renderer";
    world->SetScreenSize(GetParam().w, GetParam().h);
    engine::Prefs().SetString("playerHead", "head (4)");
    Start();
    Settle();
    StandInMap();
    auto& players = GlobalData::Instance()->dic_player;
    for (int i = 0; i < 10; ++i) {
      Player p;
      p.id = std::to_string(i);
      players[p.id] = p;
    }
  }

  float Units() const { return static_cast<float>(GetParam().h) / 2560.0f; }

  // The text as the renderer would be asked to draw it, and how its fonts lay it out.
  bool Measure(const engine::Object& o, engine::Text& text, platform::TextCmd* cmd, platform::TextMetrics* m) {
    platform::DrawList list;
    text.Draw(list, engine::PlacementOf(o));
    if (list.cmds.empty()) return false;
    *cmd = list.cmds.front().text;
    *m = window_->renderer().MeasureText(*cmd);
    return true;
  }

  // Every fault of one shown screen, one line each.
  std::vector<std::string> Faults(const char* screen, const char* frame) {
    std::vector<std::string> faults;
    engine::Object* root = ui()->TryGetUI(screen);
    if (!root || !root->activeInHierarchy()) return {std::string(screen) + " is not shown"};
    const float width = static_cast<float>(GetParam().w);
    const float onePx = 1;

    std::vector<Widget> widgets;
    std::function<void(engine::Object&)> walk = [&](engine::Object& o) {
      if (!o.activeInHierarchy()) return;
      const std::string path = PathOf(o, *root);
      if (o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>() || o.GetComponent<engine::Slider>())
        widgets.push_back({&o, engine::ScreenRect(o), path});
      if (auto* img = o.GetComponent<engine::Image>(); img && img->spriteName() == "atlas_ui/ribbon")
        widgets.push_back({&o, engine::ScreenRect(o), path});
      if (auto* text = o.GetComponent<engine::Text>()) {
        platform::TextCmd cmd;
        platform::TextMetrics m;
        if (Measure(o, *text, &cmd, &m)) {
          if (m.height > cmd.box.h + onePx)
            faults.push_back(fmt::format("{}: {} line(s) {:.0f} px tall in a box {:.0f} px tall", path, m.lines,
                                         m.height, cmd.box.h));
          if (!cmd.wrap && m.width > cmd.box.w + onePx)
            faults.push_back(fmt::format("{}: {:.0f} px wide in a box {:.0f} px wide", path, m.width, cmd.box.w));
          widgets.push_back({&o, InkRect(cmd, m), path + " (text)"});
        }
      }
      for (auto& child : o.children()) walk(*child);
    };
    walk(*root);

    for (size_t i = 0; i < widgets.size(); ++i) {
      const Widget& a = widgets[i];
      if (a.rect.x < -onePx || a.rect.x + a.rect.w > width + onePx)
        faults.push_back(fmt::format("{}: off the {:.0f} px wide screen", a.what, width));
      for (size_t j = i + 1; j < widgets.size(); ++j) {
        const Widget& b = widgets[j];
        if (a.object == b.object || IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
        if (Overlap(a.rect, b.rect, onePx)) faults.push_back(a.what + " overlaps " + b.what);
      }
    }

    if (frame) {
      engine::Object* box = root->Find(frame);
      if (!box) return {std::string(screen) + " has no " + frame};
      const engine::Rect boxRect = engine::ScreenRect(*box);
      if (boxRect.x < 0 || boxRect.x + boxRect.w > width)
        faults.push_back(fmt::format("{}: the {:.0f} px wide panel is wider than the screen", frame, boxRect.w));
      for (const Widget& w : widgets) {
        // What stands above or below the panel (a hint over it, the buttons under a card) is not on it.
        const engine::Vec2 centre{w.rect.x + w.rect.w / 2, w.rect.y + w.rect.h / 2};
        if (!boxRect.Contains(centre)) continue;
        if (!ClearOfFrame(w.rect, boxRect, kFrameInset * Units()))
          faults.push_back(w.what + " is on or past the panel's frame");
      }
    }
    return faults;
  }

  void ExpectClean(const char* screen, const char* frame) {
    Settle();
    std::vector<std::string> faults = Faults(screen, frame);
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << screen << " at " << GetParam().w << "x" << GetParam().h << ":" << all;
  }

  static platform::Window* window_;
};

platform::Window* ScreenLayoutTest::window_ = nullptr;

TEST_P(ScreenLayoutTest, FrontScreensFit) {
  ExpectClean("Launch", nullptr);
  Show("SelectHead");
  ExpectClean("SelectHead", "img_panel");
  Show("Main");
  ExpectClean("Main", nullptr);
  Show("Loading");
  ExpectClean("Loading", nullptr);
}

TEST_P(ScreenLayoutTest, PanelsKeepTheirContentInsideTheFrame) {
  Show("Main");
  Show("HowToPlay");
  ExpectClean("HowToPlay", "img_box");
  Show("Settings");
  ExpectClean("Settings", "img_box");
  Show("Waiting");
  ExpectClean("Waiting", "img_card");
}

TEST_P(ScreenLayoutTest, ResultScreensFit) {
  ui()->Show("Map", nullptr);
  Show("Revive");
  ExpectClean("Revive", "img_box");
  Show("Defeat");
  ExpectClean("Defeat", "img_box");
  Show("Win");
  ExpectClean("Win", nullptr);
}

// Every dialog the game shows, with its real texts.
TEST_P(ScreenLayoutTest, DialogsFitEveryMessage) {
  struct Question {
    const char* title;
    const char* content;
  };
  for (Question q : {Question{"彩虹冰块", "降落一排彩虹冰块，彩虹冰块可以和任意一种冰块连锁"},
                     Question{"破冰锤", "可选择任意一个冰块敲碎"}, Question{"随机打乱", "打乱冰块的位置"}}) {
    SCOPED_TRACE(q.title);
    DiagManager::Instance()->ShowSelection(q.title, q.content, "确定", "返回", nullptr, nullptr);
    ExpectClean("DiagSelection", "img_box");
  }
  DiagManager::Instance()->ShowConfirm("Warning", "彩虹砖块还未完全清除", "ok", nullptr);
  ExpectClean("DiagConfirm", "img_box");
  DiagManager::Instance()->ShowConfirm("分享", "敬请期待", "返回", nullptr);
  ExpectClean("DiagConfirm", "img_box");
}

// A Chinese line may break between any two characters, so a message box of the wrong width splits
// a word over two lines. The first line of a greedy wrap is the longest prefix that fits one line;
// every such line must end where a word ends.
TEST_P(ScreenLayoutTest, DialogMessagesBreakBetweenWords) {
  struct Message {
    const char* title;
    std::vector<std::string> words;
  };
  const Message messages[] = {
      {"彩虹冰块",
       {"降落", "一排", "彩色", "冰块", "，", "彩色", "冰块", "可以", "和", "任意", "一种", "冰块", "连锁"}},
      {"破冰锤", {"可", "选择", "任意", "一个", "冰块", "敲碎"}},
  };
  for (const Message& msg : messages) {
    SCOPED_TRACE(msg.title);
    std::string content;
    std::vector<size_t> wordEnds;  // byte offsets where a word ends
    for (const std::string& w : msg.words) wordEnds.push_back((content += w).size());
    DiagManager::Instance()->ShowSelection(msg.title, content, "确定", "返回", nullptr, nullptr);
    Settle();
    engine::Object* label = At("DiagSelection", "img_box/txt_content");
    ASSERT_NE(label, nullptr);
    engine::Text* text = label->GetComponent<engine::Text>();
    platform::TextCmd cmd;
    platform::TextMetrics whole;
    ASSERT_TRUE(Measure(*label, *text, &cmd, &whole));

    auto linesOf = [&](const std::string& s) {
      platform::TextCmd c = cmd;
      c.runs.front().text = s;
      return window_->renderer().MeasureText(c).lines;
    };
    size_t begin = 0;
    int lines = 0;
    while (begin < content.size()) {
      // Candidate line ends are the character boundaries after `begin` (every glyph here is 3 bytes).
      size_t end = begin + 3;
      while (end + 3 <= content.size() && linesOf(content.substr(begin, end + 3 - begin)) == 1) end += 3;
      ++lines;
      if (end < content.size()) {
        EXPECT_NE(std::find(wordEnds.begin(), wordEnds.end(), end), wordEnds.end())
            << "line " << lines << " ends inside a word: " << content.substr(begin, end - begin);
      }
      begin = end;
    }
    EXPECT_EQ(lines, whole.lines);
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, ScreenLayoutTest, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
