// Animator: screens' in/out clips with their closing event, key interpolation, restarts, and events
// that tear down the animator's own object.
#include "engine/animator.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/canvas_group.h"
#include "engine/log.h"
#include "engine/media_system.h"
#include "engine/object.h"
#include "engine/register.h"
#include "engine/template.h"
#include "engine/world.h"

using namespace engine;
using nlohmann::json;

namespace {

// Stands in for a screen component: records the methods the animator sends and the frame of each.
struct Receiver : Component {
  std::string handles;  // empty: every method
  std::vector<std::string> calls;
  std::vector<long long> frames;
  std::function<void(std::string_view)> onCall;
  bool SendMessage(std::string_view method) override {
    if (!handles.empty() && method != handles) return false;
    calls.emplace_back(method);
    frames.push_back(world().time().frameCount);
    if (onCall) onCall(method);
    return true;
  }
};

int Count(const std::vector<std::string>& calls, std::string_view m) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), m));
}

// A screen with a box that pops in and shrinks away, the way the game's screens are written.
const char* kScreen = R"({
  "name": "Settings",
  "components": [{"type": "Animator", "default": "in", "states": {
    "in":  {"duration": 0.3, "tracks": [{"path": "img_box", "prop": "scale", "keys": [[0, 0.6, "back"], [0.3, 1]]},
                                        {"path": "", "prop": "alpha", "keys": [[0, 0], [0.2, 1]]}]},
    "out": {"duration": 0.2, "tracks": [{"path": "img_box", "prop": "scale", "keys": [[0, 1, "in"], [0.2, 0.6]]}],
            "events": [{"t": 0.2, "method": "HideEvent"}]}}}],
  "children": [{"name": "img_box"}]
})";

struct AnimatorTest : ::testing::Test {
  static void SetUpTestSuite() { RegisterEngineComponents(); }
  void SetUp() override {
    Log::SetEcho(false);
    Log::TakeRecorded();
  }
  void TearDown() override { Log::SetEcho(true); }

  // An object with an animator holding `states` (JSON), loaded the way templates load it.
  Animator* Make(const char* statesJson, Object** out = nullptr) {
    Object* o = world.CreateObject("o");
    world.CreateObject("child", o);
    auto* a = o->AddComponent<Animator>();
    TemplateContext ctx(o, nullptr, "test");
    a->Load(json::parse(statesJson), ctx);
    EXPECT_TRUE(ctx.warnings().empty()) << ctx.warnings().front();
    if (out) *out = o;
    return a;
  }
  World world;
};

TEST_F(AnimatorTest, ScreenInThenOutSendsHideEventOnceInTheFrameTheClipEnds) {
  Object* screen = InstantiateJson(json::parse(kScreen), nullptr, nullptr, "Settings");
  ASSERT_NE(screen, nullptr);
  auto* anim = screen->GetComponent<Animator>();
  auto* rx = screen->AddComponent<Receiver>();
  Object* box = screen->Find("img_box");
  ASSERT_TRUE(anim && box);
  // "default" started "in" when the template became active; the canvas group came with the alpha track.
  EXPECT_EQ(anim->CurrentState(), "in");
  ASSERT_NE(screen->GetComponent<CanvasGroup>(), nullptr);
  EXPECT_TRUE(world.HasPerFrameWork());

  for (int i = 0; i < 3; ++i) world.Step(0.1f);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(box->rect().scale.x, 1.0f);
  EXPECT_FLOAT_EQ(screen->GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_FALSE(world.HasPerFrameWork());  // the idle loop may sleep again

  anim->Play("out");
  EXPECT_TRUE(world.HasPerFrameWork());
  long long started = world.time().frameCount;
  world.Step(0.1f);
  EXPECT_TRUE(rx->calls.empty());
  EXPECT_NEAR(box->rect().scale.x, 1 - 0.4f * 0.25f, 1e-5);  // "in" ease: a quarter of the way at half time
  world.Step(0.1f);
  ASSERT_EQ(rx->calls, std::vector<std::string>{"HideEvent"});
  EXPECT_EQ(rx->frames[0], started + 2);
  EXPECT_FLOAT_EQ(box->rect().scale.x, 0.6f);  // the end pose is in place when the event runs
  for (int i = 0; i < 5; ++i) world.Step(0.1f);
  EXPECT_EQ(rx->calls.size(), 1u);
  EXPECT_FALSE(world.HasPerFrameWork());
}

// Frame lengths whose sums round below the clip length still end it in the frame that reaches it.
TEST_F(AnimatorTest, EndEventFiresInTheFrameThatReachesTheEnd) {
  struct Case {
    float dt, duration;
    int frames;
  } cases[] = {{0.1f, 0.3f, 3}, {1 / 60.0f, 0.3f, 18}, {1 / 60.0f, 1.0f, 60}, {0.25f, 0.3f, 2}, {0.5f, 0.3f, 1}};
  for (const Case& c : cases) {
    Object* o = nullptr;
    std::string states =
        fmt::format(R"({{"states": {{"out": {{"duration": {}, "events": [{{"t": {}, "method": "HideEvent"}}]}}}}}})",
                    c.duration, c.duration);
    auto* a = Make(states.c_str(), &o);
    auto* rx = o->AddComponent<Receiver>();
    a->Play("out");
    int frames = 0;
    while (rx->calls.empty() && frames < 1000) {
      world.Step(c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "dt " << c.dt << " duration " << c.duration;
    EXPECT_FALSE(a->IsPlaying());
    o->Destroy();
  }
}

TEST_F(AnimatorTest, KeysInterpolateByTheirEase) {
  struct Case {
    const char* ease;
    float t, expected;
  } cases[] =
      {
          {"linear", 0.25f, 25},   {"in", 0.5f, 25},        {"out", 0.5f, 75},
          {"inout", 0.25f, 12.5f}, {"inout", 0.75f, 87.5f}, {"back", 0.5f, 108.77f},
          {"step", 0.9f, 0},       {"step", 1.0f, 100},     {"linear", 1.5f, 100},  // held after the last key
      };
  for (const Case& c : cases) {
    Object* o = nullptr;
    std::string states = fmt::format(
        R"({{"states": {{"s": {{"duration": 2, "tracks": [{{"path": "child", "prop": "pos",
            "keys": [[0, [0, 10], "{}"], [1, [100, 10]]]}}]}}}}}})",
        c.ease);
    auto* a = Make(states.c_str(), &o);
    a->Play("s");
    world.Step(c.t);
    Vec2 p = o->Find("child")->rect().anchoredPosition;
    EXPECT_NEAR(p.x, c.expected, 0.01f) << c.ease << " at " << c.t;
    EXPECT_FLOAT_EQ(p.y, 10);
    o->Destroy();
  }
}

TEST_F(AnimatorTest, EachPropertyLandsOnItsTarget) {
  Object* o = nullptr;
  auto* a = Make(R"({"states": {"s": {"duration": 1, "tracks": [
      {"path": "child", "prop": "scale", "keys": [[0, 0], [1, 2]]},
      {"path": "child", "prop": "rot", "keys": [[0, 0], [1, 90]]},
      {"path": "child", "prop": "alpha", "keys": [[0, 1], [1, 0]]},
      {"path": "child", "prop": "active", "keys": [[0, true], [0.75, false]]}]}}})",
                 &o);
  Object* child = o->Find("child");
  a->Play("s");
  world.Step(0.5f);
  EXPECT_EQ(child->rect().scale, Vec2(1, 1));  // a single number scales both axes
  EXPECT_FLOAT_EQ(child->rect().rotation, 45);
  ASSERT_NE(child->GetComponent<CanvasGroup>(), nullptr);
  EXPECT_FLOAT_EQ(child->GetComponent<CanvasGroup>()->alpha, 0.5f);
  EXPECT_TRUE(child->activeSelf());  // steps, never fades
  world.Step(0.3f);
  EXPECT_FALSE(child->activeSelf());
  a->Play("s");
  world.Step(0.1f);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(child->components().size(), 1u);  // one group, not one per Play
}

TEST_F(AnimatorTest, PlayRestartsAndUnknownStatesChangeNothing) {
  Object* o = nullptr;
  auto* a = Make(R"({"states": {"pulse": {"duration": 0.4,
      "tracks": [{"path": "child", "prop": "pos", "keys": [[0, [0, 0]], [0.4, [40, 0]]]}],
      "events": [{"t": 0.15, "method": "Tick"}]}}})",
                 &o);
  auto* rx = o->AddComponent<Receiver>();
  Object* child = o->Find("child");
  a->Play("pulse");
  world.Step(0.2f);
  EXPECT_EQ(rx->calls.size(), 1u);
  a->Play("pulse");
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0);
  world.Step(0.1f);
  EXPECT_NEAR(child->rect().anchoredPosition.x, 10, 1e-4);
  world.Step(0.1f);
  EXPECT_EQ(rx->calls.size(), 2u);  // the restarted pass fires its event again

  a->Play("nope");
  auto lines = Log::TakeRecorded();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nope"), std::string::npos);
  EXPECT_EQ(a->CurrentState(), "pulse");
  EXPECT_TRUE(a->IsPlaying());
  world.Step(0.2f);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 1);
}

TEST_F(AnimatorTest, EventsFireOncePerPassInOrderEvenWhenAFrameSkipsThem) {
  Object* o = nullptr;
  auto* a = Make(R"({"states": {
      "once": {"duration": 1, "events": [{"t": 0.6, "method": "B"}, {"t": 0.2, "method": "A"}, {"t": 1, "method": "C"}]},
      "spin": {"duration": 0.5, "loop": true, "events": [{"t": 0, "method": "Start"}, {"t": 0.25, "method": "Mid"}]},
      "zero": {"duration": 0, "tracks": [{"path": "child", "prop": "pos", "keys": [[0, [7, 7]]]}],
               "events": [{"t": 0, "method": "Now"}]}}})",
                 &o);
  auto* rx = o->AddComponent<Receiver>();
  a->Play("once");
  world.Step(5.0f);
  EXPECT_EQ(rx->calls, (std::vector<std::string>{"A", "B", "C"}));

  rx->calls.clear();
  a->Play("spin");
  for (int i = 0; i < 9; ++i) world.Step(0.1f);  // the first pass and most of the second
  EXPECT_EQ(Count(rx->calls, "Start"), 2);
  EXPECT_EQ(Count(rx->calls, "Mid"), 2);
  EXPECT_TRUE(a->IsPlaying());

  // A zero-length clip waits for the next animation phase, even a paused one, then ends.
  rx->calls.clear();
  a->Play("zero");
  EXPECT_TRUE(rx->calls.empty());
  EXPECT_EQ(o->Find("child")->rect().anchoredPosition, Vec2(0, 0));
  world.time().timeScale = 0;
  world.Step(0.1f);
  EXPECT_EQ(rx->calls, std::vector<std::string>{"Now"});
  EXPECT_EQ(o->Find("child")->rect().anchoredPosition, Vec2(7, 7));
  EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AnimatorTest, EventGoesToTheFirstComponentThatHandlesIt) {
  Object* o = nullptr;
  auto* a =
      Make(R"({"states": {"s": {"duration": 0.1, "events": [{"t": 0, "method": "Own"}, {"t": 0, "method": "Other"},
      {"t": 0, "method": "Nobody"}]}}})",
           &o);
  auto* first = o->AddComponent<Receiver>();
  first->handles = "Own";
  auto* second = o->AddComponent<Receiver>();
  second->handles = "Other";
  a->Play("s");
  world.Step(0.1f);
  world.Step(0.1f);
  EXPECT_EQ(first->calls, std::vector<std::string>{"Own"});
  EXPECT_EQ(second->calls, std::vector<std::string>{"Other"});
  auto lines = Log::TakeRecorded();
  ASSERT_EQ(lines.size(), 1u);  // the unhandled one, reported once
  EXPECT_NE(lines[0].find("Nobody"), std::string::npos);
}

TEST_F(AnimatorTest, EventThatHidesAndDestroysItsOwnObjectIsSafe) {
  Object* o = nullptr;
  auto* a = Make(R"({"states": {"out": {"duration": 0.2,
      "tracks": [{"path": "child", "prop": "pos", "keys": [[0, [0, 0]], [0.2, [20, 0]]]}],
      "events": [{"t": 0.1, "method": "HideEvent"}, {"t": 0.1, "method": "After"}, {"t": 0.2, "method": "End"}]}}})",
                 &o);
  auto* rx = o->AddComponent<Receiver>();
  std::vector<std::string> calls;  // outlives the receiver, which goes with the object
  rx->onCall = [o, &calls](std::string_view m) {
    calls.emplace_back(m);
    if (m != "HideEvent") return;
    o->SetActive(false);
    o->Destroy();
  };
  Ref<Animator> ref(a);
  a->Play("out");
  world.Step(0.5f);  // one long frame over every event
  EXPECT_EQ(calls, std::vector<std::string>{"HideEvent"});
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.Find("o"), nullptr);
  EXPECT_EQ(MediaSystem::Find(world), nullptr);  // its last member gone, the clock left the world
  EXPECT_FALSE(world.HasPerFrameWork());
  world.Step(0.1f);
}

TEST_F(AnimatorTest, ClipStartedByAnEventBeginsWithTheNextFrame) {
  // The old screen's closing event shows the next screen, whose "in" must not lose a frame's worth.
  Object* a = nullptr;
  Object* b = nullptr;
  auto* outgoing = Make(R"({"states": {"out": {"duration": 0.1, "events": [{"t": 0.1, "method": "HideEvent"}]}}})", &a);
  auto* incoming = Make(R"({"states": {"in": {"duration": 0.4}}})", &b);
  a->AddComponent<Receiver>()->onCall = [incoming](std::string_view) { incoming->Play("in"); };
  outgoing->Play("out");
  world.Step(0.1f);
  EXPECT_TRUE(incoming->IsPlaying());
  EXPECT_FLOAT_EQ(incoming->NormalizedTime(), 0);
  world.Step(0.1f);
  EXPECT_NEAR(incoming->NormalizedTime(), 0.25f, 1e-5);
}

TEST_F(AnimatorTest, BadTemplateFieldsAreReportedAndSkipped) {
  Object* o = world.CreateObject("o");
  auto* a = o->AddComponent<Animator>();
  TemplateContext ctx(o, nullptr, "bad");
  a->Load(json::parse(R"({"states": {"in": {"tracks": [{"prop": "colour", "keys": [[0, 1]]},
      {"prop": "pos", "keys": [[0, 5], [1, [1, 1], "bouncy"], [2, [3, 3]]]}], "events": [{"t": 1}]},
      "broken": 3}, "default": "missing"})"),
          ctx);
  EXPECT_EQ(ctx.warnings().size(), 6u);
  ASSERT_TRUE(a->HasState("in"));
  EXPECT_FALSE(a->HasState("broken"));
  const Clip* in = a->FindState("in");
  ASSERT_EQ(in->tracks.size(), 1u);
  EXPECT_EQ(in->tracks[0].keys.size(), 1u);  // only the well-formed key
  EXPECT_FLOAT_EQ(in->duration, 2);          // no duration: up to its last key
}

}  // namespace
