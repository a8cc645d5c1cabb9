// Widgets: the button's press table, slider and toggle notifications, toggle groups, template
// fields and the driver's object descriptions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/canvas_group.h"
#include "engine/describe.h"
#include "engine/image.h"
#include "engine/register.h"
#include "engine/slider.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/toggle.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

using testing::UiWorld;

// Widget behaviour is checked on small scenes built in a UiWorld, mostly through rigs that lay out
// one kind of widget and record its notifications. Input is queued as pointer events in output
// pixels and takes effect when the world steps; listeners then add to counters or logs that the
// tests compare. Those listeners capture the rig's own address, so a rig must stay where it was
// constructed. The last two tests cover the JSON side: a template turned into live components, and
// live objects described as JSON.
struct ButtonRig {
  UiWorld ui;
  Object* obj;
  Button* btn;
  Image* img;
  int clicks = 0;
  int clicksBelow = 0;
  ButtonRig() {
    // Covers the whole reference layout and is created before the button under test, so a press
    // that slips past that button is counted here instead of vanishing.
    Object* below = ui.Box("below", nullptr, 0, 0, 1440, 2560);
    below->AddComponent<Image>();
    below->AddComponent<Button>()->AddListener([this] { ++clicksBelow; });
    obj = ui.Box("btn", nullptr, 100, 100, 400, 200);
    img = obj->AddComponent<Image>();
    btn = obj->AddComponent<Button>();
    btn->AddListener([this] { ++clicks; });
  }
  // The button spans x 100 to 500 and y 100 to 300 in layout units, so this point is within it:
  // pixel (100, 1180) at scale 0.5.
  Vec2 inside() const { return ui.Px(200, 200); }
  // Misses the tested button but still lies on the one below, so a press or release here does hit
  // a widget.
  Vec2 outside() const { return ui.Px(1000, 1000); }
};

// The table of button.h, row by row.
TEST(Button, PressHoldReleaseTable) {
  // One gesture and the click counts it must leave on each button. The lower button expects 0 in
  // every row, including those where the press starts or ends on it, since a click needs both on
  // the same button.
  struct Row {
    const char* what;
    std::function<void(ButtonRig&)> run;
    int clicks;
    int clicksBelow;
  };
  const Row rows[] = {
      {"press and release over it", [](ButtonRig& r) { r.ui.Tap(r.inside()); }, 1, 0},
      {"press over it, release elsewhere",
       [](ButtonRig& r) {
         // Both events wait in the queue and are handled in order by the single step below, so
         // press and release fall in the same frame.
         r.ui.Down(r.inside());
         r.ui.Up(r.outside());
         r.ui.Step();
       },
       0, 0},
      {"press elsewhere, release over it",
       [](ButtonRig& r) {
         r.ui.Down(r.outside());
         r.ui.Up(r.inside());
         r.ui.Step();
       },
       0, 0},
      {"drag off and back on, release over it",
       [](ButtonRig& r) {
         r.ui.Down(r.inside());
         r.ui.Move(r.outside());
         r.ui.Move(r.inside());
         r.ui.Up(r.inside());
         r.ui.Step();
       },
       1, 0},
      {"not interactable: nothing, and the press is blocked",
       [](ButtonRig& r) {
         // The disabled button still takes the tap: had it let the press through, the button below
         // would count a click.
         r.btn->interactable = false;
         r.ui.Tap(r.inside());
       },
       0, 0},
      {"made non-interactable while held",
       [](ButtonRig& r) {
         r.ui.Down(r.inside());
         // Lets the press register while the button is still interactable. Without this step the
         // flag would already be off when the press is handled, and the row would repeat the
         // blocked case above.
         r.ui.Step();
         r.btn->interactable = false;
         r.ui.Up(r.inside());
         r.ui.Step();
       },
       0, 0},
      {"hidden while held",
       [](ButtonRig& r) {
         r.ui.Down(r.inside());
         // The press has to be held before the object disappears; otherwise both events would find
         // only the button below, which would then count a click.
         r.ui.Step();
         r.obj->SetActive(false);
         // With the button hidden this pixel shows the one below, which gets a release without
         // having had the press and so must not click.
         r.ui.Up(r.inside());
         r.ui.Step();
       },
       0, 0},
      {"a canvas group above turns interaction off",
       [](ButtonRig& r) {
         // The group sits on the canvas, above both buttons, so neither may react.
         r.ui.canvas->AddComponent<CanvasGroup>()->interactable = false;
         r.ui.Tap(r.inside());
       },
       0, 0},
  };
  for (const Row& row : rows) {
    // A fresh world for each row, because rows leave buttons disabled or hidden and the counters
    // must start at zero.
    ButtonRig r;
    row.run(r);
    EXPECT_EQ(r.clicks, row.clicks) << row.what;
    EXPECT_EQ(r.clicksBelow, row.clicksBelow) << row.what;
    // However the gesture ended, no press may linger, or a later release could be taken for a
    // click.
    EXPECT_FALSE(r.btn->held()) << row.what;
  }
}

TEST(Button, LookFollowsThePress) {
  ButtonRig r;
  r.btn->pressedScale = 0.95f;
  r.ui.Step();
  EXPECT_EQ(r.img->stateTint, r.btn->normalColor);
  r.ui.Down(r.inside());
  r.ui.Step();
  EXPECT_EQ(r.img->stateTint, r.btn->pressedColor);
  EXPECT_FLOAT_EQ(r.obj->rect().scale.x, 0.95f);
  // Leaving the button while still pressed restores the normal look, but the press is kept: coming
  // back and releasing below still counts as the one click.
  r.ui.Move(r.outside());
  r.ui.Step();
  EXPECT_EQ(r.img->stateTint, r.btn->normalColor);
  EXPECT_FLOAT_EQ(r.obj->rect().scale.x, 1);
  r.ui.Move(r.inside());
  r.ui.Up(r.inside());
  r.ui.Step();
  EXPECT_EQ(r.img->stateTint, r.btn->normalColor);
  EXPECT_FLOAT_EQ(r.obj->rect().scale.x, 1);
  EXPECT_EQ(r.clicks, 1);

  r.btn->interactable = false;
  r.ui.Step();
  EXPECT_EQ(r.img->stateTint, r.btn->disabledColor);
  EXPECT_EQ(r.img->color, (Color{1, 1, 1, 1}));  // the game's own colour is left alone
}

TEST(Button, ListenersOfAClickAreFixedWhenItStarts) {
  ButtonRig r;
  std::vector<int> ran;
  // Drops the rig's counting listener so that only the ones added here run.
  r.btn->RemoveAllListeners();
  r.btn->AddListener([&] {
    ran.push_back(1);
    // Clears the list in the middle of its own click. The second listener must still run in this
    // click, and the one added here must wait for the next, giving {1, 2} and then {9}.
    r.btn->RemoveAllListeners();
    r.btn->AddListener([&] { ran.push_back(9); });
  });
  r.btn->AddListener([&] { ran.push_back(2); });
  r.ui.Tap(r.inside());
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  ran.clear();
  r.ui.Tap(r.inside());
  EXPECT_EQ(ran, (std::vector<int>{9}));
}

struct SliderRig {
  UiWorld ui;
  Slider* slider;
  Object* fill;
  Object* handle;
  std::vector<float> changes;
  SliderRig() {
    Object* s = ui.Box("slider", nullptr, 200, 1000, 1000, 100);
    s->AddComponent<Image>();
    Object* fillArea = ui.world.CreateObject("fillArea", s);
    // Anchors at the parent's corners with a zero size delta make the area match the slider's
    // rect, so an anchor fraction on the fill or handle equals the slider's value.
    fillArea->rect().anchorMin = {0, 0};
    fillArea->rect().anchorMax = {1, 1};
    fillArea->rect().sizeDelta = {0, 0};
    fill = ui.world.CreateObject("fill", fillArea);
    Object* handleArea = ui.world.CreateObject("handleArea", s);
    handleArea->rect().anchorMin = {0, 0};
    handleArea->rect().anchorMax = {1, 1};
    handleArea->rect().sizeDelta = {0, 0};
    handle = ui.world.CreateObject("handle", handleArea);
    slider = s->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
  // Pixel at a fraction of the slider's width, halfway up its height. 0.25 gives layout (450,
  // 1050), which is pixel (225, 755); fractions above 1 lie past the right end.
  Vec2 At(float fraction) const { return ui.Px(200 + 1000 * fraction, 1050); }
};

TEST(Slider, NotifiesOnlyOnARealChange) {
  SliderRig r;
  r.slider->SetValue(0.5f);
  r.slider->SetValue(0.5f);
  r.slider->SetValue(7);  // clamps to 1
  r.slider->SetValue(1);  // already 1
  // Moves the fill and handle like any other change but adds nothing to the recorded calls, which
  // stay at 0.5 and 1.
  r.slider->SetValueWithoutNotify(0.25f);
  EXPECT_EQ(r.changes, (std::vector<float>{0.5f, 1}));
  EXPECT_FLOAT_EQ(r.slider->value(), 0.25f);
  EXPECT_FLOAT_EQ(r.fill->rect().anchorMax.x, 0.25f);
  EXPECT_FLOAT_EQ(r.fill->rect().anchorMin.x, 0);
  EXPECT_FLOAT_EQ(r.handle->rect().anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(r.handle->rect().anchorMax.x, 0.25f);
}

TEST(Slider, ClickAndDragSetTheValueFromThePointer) {
  SliderRig r;
  // All five events are handled in one step, yet each move is applied on its own: the three
  // recorded values are 0.25, 0.75 and 1, not just the last.
  r.ui.Down(r.At(0.25f));
  r.ui.Move(r.At(0.75f));
  r.ui.Move(r.At(0.75f));  // no change, no call
  r.ui.Move(r.At(3.0f));   // beyond the end
  r.ui.Up(r.At(3.0f));
  r.ui.Step();
  ASSERT_EQ(r.changes.size(), 3u);
  EXPECT_NEAR(r.changes[0], 0.25f, 1e-5);
  EXPECT_NEAR(r.changes[1], 0.75f, 1e-5);
  EXPECT_FLOAT_EQ(r.changes[2], 1);

  r.slider->interactable = false;
  r.ui.Tap(r.At(0.5f));
  EXPECT_EQ(r.changes.size(), 3u);
}

// A row of toggles 200 wide and 300 apart, each with a check object as its graphic. They start off
// and outside the group; a test that wants the group's rules joins them itself.
struct ToggleRig {
  UiWorld ui;
  ToggleGroup* group;
  std::vector<Toggle*> toggles;
  std::vector<Object*> checks;
  std::vector<std::string> log;
  explicit ToggleRig(int n = 3) {
    Object* g = ui.Box("tg", nullptr, 0, 0, 1440, 300);
    group = g->AddComponent<ToggleGroup>();
    for (int i = 0; i < n; ++i) {
      Object* o = ui.Box(("t" + std::to_string(i)).c_str(), g, 300.f * i, 0, 200, 200);
      o->AddComponent<Image>();
      Object* check = ui.Box("check", o, 0, 0, 200, 200);
      check->AddComponent<Image>();
      auto* t = o->AddComponent<Toggle>();
      t->graphic = check;
      // Sets a known off state before the listener is attached, so the log starts empty.
      t->SetIsOnWithoutNotify(false);
      // The index is captured by value because the loop variable is gone when the listener runs.
      // Toggle 2 going on logs "2+", and going off logs "2-".
      t->onValueChanged.AddListener([this, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
      toggles.push_back(t);
      checks.push_back(check);
    }
  }
  void Click(int i) { ui.Tap(ui.Px(300.f * i + 100, 100)); }
};

TEST(Toggle, NotifiesOnlyOnARealChange) {
  ToggleRig r(1);
  Toggle* t = r.toggles[0];
  t->SetIsOn(true);
  t->SetIsOn(true);
  t->SetIsOn(false);
  // Not logged, yet the check object must still follow the state, as the active check below shows.
  t->SetIsOnWithoutNotify(true);
  EXPECT_EQ(r.log, (std::vector<std::string>{"0+", "0-"}));
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(r.checks[0]->activeSelf());
  r.Click(0);
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(r.checks[0]->activeSelf());
}

TEST(Toggle, GroupKeepsOneOn) {
  ToggleRig r;
  for (Toggle* t : r.toggles) t->SetGroup(r.group);
  r.toggles[0]->SetIsOn(true);
  // Forgets the setup's own notification so that the next comparison sees only the switch.
  r.log.clear();

  r.toggles[2]->SetIsOn(true);  // from code: the others go off first
  EXPECT_EQ(r.log, (std::vector<std::string>{"0-", "2+"}));
  r.log.clear();
  r.Click(1);
  EXPECT_EQ(r.log, (std::vector<std::string>{"2-", "1+"}));
  EXPECT_EQ(r.group->ActiveToggle(), r.toggles[1]);
  EXPECT_TRUE(r.checks[1]->activeSelf());
  EXPECT_FALSE(r.checks[2]->activeSelf());
  r.log.clear();

  r.Click(1);                    // the on toggle stays on
  r.toggles[1]->SetIsOn(false);  // and cannot be switched off from code either
  EXPECT_TRUE(r.toggles[1]->isOn());
  EXPECT_TRUE(r.log.empty());

  // Lifts the rule that one toggle stays on, so the same click that did nothing above now turns
  // toggle 1 off and leaves none on.
  r.group->allowSwitchOff = true;
  r.Click(1);
  EXPECT_FALSE(r.group->AnyTogglesOn());
  EXPECT_EQ(r.log, (std::vector<std::string>{"1-"}));
}

TEST(Widgets, TemplateFieldsAndReferences) {
  // This test names its components by type string in JSON, unlike the others here, which add them
  // by C++ type and do without this call.
  RegisterEngineComponents();
  UiWorld ui;
  // References are paths from below the template's root: "slider/area/fill" starts at the root's
  // child, even when written on the slider itself.
  auto tpl = nlohmann::json::parse(R"({
    "name": "Settings",
    "components": [{"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false}],
    "children": [
      {"name": "txt", "components": [{"type": "Text", "text": "<b>音乐</b>", "fontSize": 60, "align": "top-left",
                                      "color": "#ff000080", "wrap": false, "outlineWidth": 3}]},
      {"name": "img", "components": [{"type": "Image", "fill": 0.4, "preserveAspect": true, "raycastTarget": false,
                                      "color": [0, 1, 0, 1]}]},
      {"name": "slider", "components": [{"type": "Slider", "value": 0.3, "fillRect": "slider/area/fill"}],
       "children": [{"name": "area", "children": [{"name": "fill"}]}]},
      {"name": "tg", "components": [{"type": "ToggleGroup"}], "children": [
        {"name": "day", "components": [{"type": "Toggle", "group": "tg", "graphic": "tg/day/check", "isOn": true}],
         "children": [{"name": "check"}]},
        {"name": "night", "components": [{"type": "Toggle", "group": "tg", "isOn": true}]}]},
      {"name": "btn", "components": [{"type": "Image"}, {"type": "Button", "interactable": false, "pressedScale": 0.9}]}
    ]})");
  Object* root = InstantiateJson(tpl, ui.canvas, nullptr, "test/settings");
  ASSERT_NE(root, nullptr);
  EXPECT_FLOAT_EQ(root->GetComponent<CanvasGroup>()->alpha, 0.5f);
  EXPECT_FALSE(root->GetComponent<CanvasGroup>()->blocksRaycasts);

  auto* txt = root->Find("txt")->GetComponent<Text>();
  EXPECT_EQ(txt->text(), "<b>音乐</b>");
  EXPECT_FLOAT_EQ(txt->fontSize, 60);
  EXPECT_EQ(txt->alignment, TextAlign::TopLeft);
  EXPECT_FALSE(txt->wrap);
  EXPECT_FLOAT_EQ(txt->outlineWidth, 3);
  // The last two hex digits are alpha: 0x80 is 128, so about 0.502.
  EXPECT_NEAR(txt->color.a, 128 / 255.f, 1e-6);
  // The text keeps its tags as written, while the parsed form is a single bold run without them.
  ASSERT_EQ(txt->runs().size(), 1u);
  EXPECT_TRUE(txt->runs()[0].bold);

  auto* img = root->Find("img")->GetComponent<Image>();
  EXPECT_FLOAT_EQ(img->fillAmount, 0.4f);
  EXPECT_TRUE(img->preserveAspect);
  EXPECT_FALSE(img->raycastTarget);
  EXPECT_EQ(img->color, (Color{0, 1, 0, 1}));

  auto* slider = root->Find("slider")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
  ASSERT_EQ(slider->fillRect.get(), root->Find("slider/area/fill"));
  // The template's value must reach the fill through the resolved reference, not merely be stored
  // in the slider.
  EXPECT_FLOAT_EQ(slider->fillRect->rect().anchorMax.x, 0.3f);

  auto* day = root->Find("tg/day")->GetComponent<Toggle>();
  auto* night = root->Find("tg/night")->GetComponent<Toggle>();
  EXPECT_EQ(day->group(), root->Find("tg")->GetComponent<ToggleGroup>());
  EXPECT_EQ(night->group(), day->group());
  EXPECT_FALSE(day->isOn());  // two marked on: the later one joining the group wins
  EXPECT_TRUE(night->isOn());
  EXPECT_FALSE(root->Find("tg/day/check")->activeSelf());

  auto* btn = root->Find("btn")->GetComponent<Button>();
  EXPECT_FALSE(btn->interactable);
  EXPECT_FLOAT_EQ(btn->pressedScale, 0.9f);
  // The template names no target graphic, so the button takes the Image on its own object.
  EXPECT_EQ(btn->targetGraphic.get(), root->Find("btn")->GetComponent<Image>());
}

TEST(Widgets, DescribeObjectForTheDriver) {
  UiWorld ui;
  Object* o = ui.Box("btn_ok", nullptr, 100, 100, 400, 200);
  auto* img = o->AddComponent<Image>();
  img->fillAmount = 0.5f;
  img->color = {1, 0, 0, 1};
  img->SetSpriteName("atlas_ui/btn_yellow");
  o->AddComponent<Button>()->interactable = false;
  Object* label = ui.world.CreateObject("Text", o);
  label->AddComponent<Text>()->SetText("确定");
  label->SetActive(false);

  nlohmann::json j = DescribeObject(*o);
  EXPECT_EQ(j["name"], "btn_ok");
  EXPECT_EQ(j["path"], "Canvas/btn_ok");
  EXPECT_EQ(j["active"], true);
  // Output pixels with y down from the top: the box's top edge is at layout 300, so y is 1280 -
  // 300 * 0.5 = 1130. No step has run, so the rect must be right without a frame.
  EXPECT_EQ(j["rect"], (nlohmann::json{{"x", 50.0}, {"y", 1130.0}, {"w", 200.0}, {"h", 100.0}}));
  EXPECT_EQ(j["interactable"], false);
  EXPECT_EQ(j["sprite"], "atlas_ui/btn_yellow");
  EXPECT_EQ(j["fill"], 0.5);
  EXPECT_EQ(j["color"], "#ff0000ff");
  EXPECT_EQ(j["components"], (nlohmann::json{"Image", "Button"}));
  // The text belongs to a child, and describing a single object leaves its children's content out.
  EXPECT_FALSE(j.contains("text"));

  Object* s = ui.world.CreateObject("slider_bgm", ui.canvas);
  s->AddComponent<Slider>()->SetValueWithoutNotify(0.75f);
  Object* t = ui.world.CreateObject("tg_day", ui.canvas);
  t->AddComponent<Toggle>()->SetIsOnWithoutNotify(true);
  t->SetActive(false);  // flags are reported as set, even on a hidden screen
  // 0.75 is exact in binary, so the float compares equal to the double without a tolerance.
  EXPECT_EQ(DescribeObject(*s)["value"], 0.75);
  EXPECT_EQ(DescribeObject(*t)["isOn"], true);
  EXPECT_EQ(DescribeObject(*t)["interactable"], true);

  // The tree form does include children, hidden ones too, and marks them as inactive.
  nlohmann::json tree = DescribeTree(*o);
  ASSERT_EQ(tree["children"].size(), 1u);
  EXPECT_EQ(tree["children"][0]["text"], "确定");
  EXPECT_EQ(tree["children"][0]["activeInHierarchy"], false);
}

}  // namespace
}  // namespace engine
