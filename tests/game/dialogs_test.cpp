// Dialogs: the notice and the question over the real dialog templates: texts, actions, closing.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/button.h"
#include "engine/text.h"
#include "game/ui/screens/DiagConfirm.h"
#include "game/ui/screens/DiagSelection.h"
#include "tests/game/screen_fixture.h"

using namespace Assets::Scripts::UI::Base;

namespace {

// Drives the notice and the question through DiagManager over the game's data. Tests open a
// dialog, read its labels by widget path, click its buttons and step the world so the closing
// animation can run. Closing has two stages: isShow and the top screen change at the click, while
// the object stays active until "out" has ended. SetUp selects the data before it builds the
// canvases, since the screens are looked up there.
class DialogsTest : public game_test::GameWorldTest {
 protected:
  void SetUp() override {
    GameWorldTest::SetUp();
    UseData(FROSTPOP_DATA_DIR);  // the game's own dialog templates and screen table
    Build(game_test::kCanvases);
    Step();
  }

  // Gives null both for a screen that is not loaded and for a path that is not found under its
  // root.
  engine::Object* Widget(const char* screen, const char* path) {
    engine::Object* root = UIManager::Instance()->TryGetUI(screen);
    return root ? root->Find(path) : nullptr;
  }
  // The "<missing>" marker keeps an absent widget or Text apart from a caption that is really
  // empty.
  std::string TextAt(const char* screen, const char* path) {
    engine::Object* o = Widget(screen, path);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<missing>";
  }
  // The path must name an object that carries a Button. A failed ASSERT_NE leaves only this
  // helper, so the calling test goes on.
  void Press(const char* screen, const char* path) {
    engine::Object* o = Widget(screen, path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->Click();
  }
  // Reads the object's own active flag, which stays true while "out" plays; isShow tells whether
  // the dialog is already closing.
  bool Shown(const char* screen) {
    engine::Object* o = UIManager::Instance()->TryGetUI(screen);
    return o && o->activeSelf();
  }
  DiagManager& diags() { return *DiagManager::Instance(); }
};

TEST_F(DialogsTest, NoticeShowsItsTextsAndItsButtonOnlyClosesWithoutAction) {
  diags().ShowConfirm("Warning", "彩虹砖块还未完全清除", "ok", nullptr);
  EXPECT_TRUE(Errors().empty());
  ASSERT_TRUE(Shown("DiagConfirm"));
  EXPECT_EQ(TextAt("DiagConfirm", "img_box/txt_title"), "Warning");
  EXPECT_EQ(TextAt("DiagConfirm", "img_box/txt_content"), "彩虹砖块还未完全清除");
  EXPECT_EQ(TextAt("DiagConfirm", "img_box/btn_yes/Text"), "ok");
  EXPECT_EQ(UIManager::Instance()->GetTop(), "DiagConfirm");
  EXPECT_EQ(UIManager::Instance()->TryGetUI("DiagConfirm")->parent()->name(), "CanvasTop");
  ASSERT_TRUE(diags().diagConfirm);
  EXPECT_EQ(diags().diagConfirm->animator->CurrentState(), "in");

  Step(0.1f, 4);
  Press("DiagConfirm", "img_box/btn_yes");
  EXPECT_EQ(diags().diagConfirm->animator->CurrentState(), "out");
  // The notice gives up its place as top screen at the click, before the animation has finished.
  EXPECT_EQ(UIManager::Instance()->GetTop(), std::nullopt);
  Step(0.05f, 6);  // the "out" clip ends by calling HideEvent
  EXPECT_FALSE(Shown("DiagConfirm"));
}

TEST_F(DialogsTest, ActionRunsWhileTheDialogIsStillShownThenItCloses) {
  bool wasShown = false;
  int runs = 0;
  diags().ShowConfirm("分享", "敬请期待", "返回", [&] {
    ++runs;
    // Sampled inside the action: had the dialog closed before running it, this would store false.
    wasShown = diags().diagConfirm->isShow;
  });
  Press("DiagConfirm", "img_box/btn_yes");
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(wasShown);
  EXPECT_FALSE(diags().diagConfirm->isShow);
}

TEST_F(DialogsTest, ReusedNoticeRunsOnlyTheLatestActionAndKeepsAnAbsentTitle) {
  std::vector<std::string> ran;
  diags().ShowConfirm("第一", "one", "ok", [&] { ran.push_back("first"); });
  // An absent title or caption leaves the label as it was, so "第一" and "ok" survive from the first
  // call while "one" becomes "two". The action is replaced, not added to the earlier one.
  diags().ShowConfirm(std::nullopt, "two", std::nullopt, [&] { ran.push_back("second"); });
  EXPECT_EQ(TextAt("DiagConfirm", "img_box/txt_title"), "第一");
  EXPECT_EQ(TextAt("DiagConfirm", "img_box/txt_content"), "two");
  EXPECT_EQ(TextAt("DiagConfirm", "img_box/btn_yes/Text"), "ok");
  EXPECT_EQ(UIManager::Instance()->uiObjList.count("DiagConfirm"), 1u);
  Press("DiagConfirm", "img_box/btn_yes");
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST_F(DialogsTest, QuestionRoutesEachButtonAndARightButtonWithoutActionOnlyCloses) {
  std::vector<std::string> ran;
  diags().ShowSelection(
      "彩虹冰块", "降落一排彩色冰块，彩色冰块可以和任意一种冰块连锁", "确定", "返回", [&] { ran.push_back("left"); },
      nullptr);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(TextAt("DiagSelection", "img_box/txt_title"), "彩虹冰块");
  EXPECT_EQ(TextAt("DiagSelection", "img_box/btn_yes/Text"), "确定");
  EXPECT_EQ(TextAt("DiagSelection", "img_box/btn_no/Text"), "返回");
  Press("DiagSelection", "img_box/btn_no");
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(diags().diagSelection->isShow);
  // Six frames of 0.05 s, 0.3 s in all, let "out" finish and deactivate the object.
  Step(0.05f, 6);
  EXPECT_FALSE(Shown("DiagSelection"));

  diags().ShowSelection(
      "破冰锤", "可选择任意一个冰块敲碎", "确定", std::nullopt, [&] { ran.push_back("hammer"); },
      [&] { ran.push_back("right"); });
  EXPECT_TRUE(Shown("DiagSelection"));
  // Unlike the notice, which keeps its old text, the question clears this label: "返回" from the
  // first showing must not remain.
  EXPECT_EQ(TextAt("DiagSelection", "img_box/btn_no/Text"), "");  // an absent right caption is empty
  Press("DiagSelection", "img_box/btn_yes");
  // Still on screen while "out" plays, but a closing dialog takes no second answer.
  Press("DiagSelection", "img_box/btn_no");
  Press("DiagSelection", "img_box/btn_yes");
  EXPECT_EQ(ran, (std::vector<std::string>{"hammer"}));
  Step(0.05f, 6);
  diags().ShowSelection(
      "破冰锤", "可选择任意一个冰块敲碎", "确定", "返回", [&] { ran.push_back("again"); }, nullptr);
  Press("DiagSelection", "img_box/btn_yes");  // shown again, it answers again
  EXPECT_EQ(ran, (std::vector<std::string>{"hammer", "again"}));
}

TEST_F(DialogsTest, NoticeAndQuestionAreSeparateScreens) {
  // The question opens first, so the notice becomes the top screen without hiding it.
  diags().ShowSelection("随机打乱", "打乱冰块的位置", "确定", "返回", nullptr, nullptr);
  diags().ShowConfirm("Warning", "x", "ok", nullptr);
  EXPECT_TRUE(Shown("DiagSelection"));
  EXPECT_TRUE(Shown("DiagConfirm"));
  EXPECT_EQ(UIManager::Instance()->GetTop(), "DiagConfirm");
  EXPECT_FALSE(diags().diagConfirm->btn_no);  // the notice has no right button
  EXPECT_TRUE(diags().diagSelection->btn_no);
}

}  // namespace
