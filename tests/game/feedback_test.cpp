// Particle feedback: the break effect of every colour at its place and its removal two seconds
// later, oldest first; the tap burst; screen and shared particle objects under go_psRoot.
#include "game/media/Feedback.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles.h"
#include "game/core/EventCenter.h"
#include "tests/game/effects_fixture.h"

using namespace Assets::Scripts::Event;

namespace effects_test {
namespace {

// Runs one Feedback component in a small built scene. Break, show and hide requests reach it
// through the EventCenter singleton and taps through the world's pointer queue; the tests then
// read the world's root objects and the component's queue_go, dic_ps and ps_click. A break effect
// appears during the dispatch itself, while its removal follows world time, so the tests advance
// frames by hand between checks. Main and cooool start inactive so that a show event makes a
// visible difference.
const char* kFeedback = R"({
  "name": "Feedback", "components": [{"type": "Feedback", "go_psRoot": "psRoot"}],
  "children": [{"name": "psRoot", "children": [
    {"name": "Main", "active": false},
    {"name": "Common", "children": [{"name": "cooool", "active": false}]}
  ]}]
})";

class FeedbackTest : public EffectsTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests may use feedback and
  // go_psRoot without checking them again.
  void SetUp() override {
    EffectsTest::SetUp();
    Build(kFeedback);
    feedback = world->Find("Feedback")->GetComponent<Feedback>();
    ASSERT_NE(feedback, nullptr);
    ASSERT_TRUE(feedback->go_psRoot);
  }
  // The dispatch runs the handler before it returns, which is why callers can look for the new
  // effect without stepping the world first.
  void Break(CellColor color, engine::Vec3 pos) {
    auto info = std::make_shared<ArgBreakInfo>();
    info->color = color;
    info->pos = pos;
    EventCenter::Instance()->DispatchEvent(EventName::PlayBreakFX, nullptr, info);
  }
  void Send(EventName e, const std::string& name) {
    auto arg = std::make_shared<ArgString>();
    arg->str = name;
    EventCenter::Instance()->DispatchEvent(e, nullptr, arg);
  }
  // Skips objects whose destruction has been requested, since they can still be listed among the
  // roots. A null result therefore means that no live object of that name is left, which is how
  // the tests recognise a removed effect.
  engine::Object* Root(const std::string& name) const {
    for (const auto& r : world->roots())
      if (r->name() == name && !r->destroyRequested()) return r.get();
    return nullptr;
  }
  static constexpr float kQuarter = 0.25f;  // exact in binary, so frame times add up exactly
  Feedback* feedback = nullptr;
};

TEST_F(FeedbackTest, BreakEffectSitsOffsetFromTheBlockAndGoesAfterTwoSeconds) {
  Break(CellColor::blue, {1, 2, 0});
  engine::Object* fx = Root("icebreakblue");
  ASSERT_NE(fx, nullptr);
  // The effect is placed 0.25 right of and 0.25 above the position in the record: (1, 2) becomes
  // (1.25, 2.25).
  EXPECT_EQ(fx->position(), (engine::Vec3{1.25f, 2.25f, 0}));
  auto* ps = fx->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  Step(kQuarter);
  EXPECT_GT(ps->particleCount(), 0);
  // The shards fly out and fall: after half a second they sit lower on average than they started.
  Step(kQuarter);
  // The average is compared with 0, the effect's own origin, and not with its world height of
  // 2.25. If no particle were left, 0/0 would give NaN and the check would fail too.
  float sumY = 0;
  for (int i = 0; i < ps->particleCount(); ++i) sumY += ps->ParticlePosition(i).y;
  EXPECT_LT(sumY / static_cast<float>(ps->particleCount()), 0.0f);
  // Two frames have run already, so five more make 7 × 0.25 = 1.75 s, the last frame before the
  // removal is due.
  Step(kQuarter, 5);  // 1.75 s
  EXPECT_NE(Root("icebreakblue"), nullptr);
  Step(kQuarter);  // 2 s
  EXPECT_EQ(Root("icebreakblue"), nullptr);
  EXPECT_TRUE(feedback->queue_go.empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FeedbackTest, EveryBlockColourHasItsEffectWithItsOwnShards) {
  // All colours break in the same frame, one unit apart in x, so a wrong pairing of colour and
  // position shows up below.
  for (int c = 0; c < kCellColorCount; ++c) Break(static_cast<CellColor>(c), {static_cast<float>(c), 0, 0});
  EXPECT_EQ(feedback->queue_go.size(), static_cast<size_t>(kCellColorCount));
  Step(kQuarter);
  for (int c = 0; c < kCellColorCount; ++c) {
    const auto color = static_cast<CellColor>(c);
    const std::string name = "icebreak" + std::string(ToString(color));
    engine::Object* fx = Root(name);
    ASSERT_NE(fx, nullptr) << name;
    EXPECT_EQ(fx->position(), (engine::Vec3{static_cast<float>(c) + 0.25f, 0.25f, 0})) << name;
    auto* ps = fx->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr) << name;
    ASSERT_NE(ps->sprite(), nullptr) << name;
    // Compares addresses, which relies on the resources handing out the same sprite object for the
    // same path.
    EXPECT_EQ(ps->sprite(), res->LoadSprite("atlas_fx/shard_" + std::string(ToString(color))).get()) << name;
    EXPECT_GT(ps->settings().gravity, 0) << name;
    // Different ends of the range let the shards spin at different speeds.
    EXPECT_NE(ps->settings().angularVelocity.min, ps->settings().angularVelocity.max) << name;
    EXPECT_FALSE(ps->settings().colorOverLife.empty()) << name;
    // A puff, a frost dust and a sparkle play with the shards.
    std::vector<engine::ParticleSystem*> all;
    fx->GetComponentsInChildren<engine::ParticleSystem>(all);
    // Counts the systems that have live particles, not the systems that exist, so one that emits
    // nothing is noticed. The shards' own system is included: 1 + 3 = 4.
    int alive = 0;
    for (auto* p : all) alive += p->particleCount() > 0 ? 1 : 0;
    EXPECT_EQ(alive, 4) << name;
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FeedbackTest, EffectsGoOldestFirstEachTwoSecondsAfterItsOwnSpawn) {
  for (int i = 0; i < 10; ++i) Break(CellColor::pink, {static_cast<float>(i) * 0.1f, 0, 0});
  Step(kQuarter, 4);  // 1 s
  // These two spawn at 1 s and are due at 3 s. The check at 2 s must find them untouched, with the
  // ten pink entries gone from the front of the queue.
  Break(CellColor::green, {0, 0, 0});
  Break(CellColor::green, {0, 1, 0});
  EXPECT_EQ(CountRoots("icebreakpink"), 10);
  Step(kQuarter, 4);  // 2 s: the ten pink ones go together
  EXPECT_EQ(CountRoots("icebreakpink"), 0);
  EXPECT_EQ(CountRoots("icebreakgreen"), 2);
  ASSERT_EQ(feedback->queue_go.size(), 2u);
  Step(kQuarter, 4);  // 3 s
  EXPECT_EQ(CountRoots("icebreakgreen"), 0);
  EXPECT_TRUE(feedback->queue_go.empty());
}

TEST_F(FeedbackTest, AnEffectDestroyedEarlyStillUsesUpItsRemoval) {
  Break(CellColor::yellow, {0, 0, 0});
  Root("icebreakyellow")->Destroy();
  Step(kQuarter);
  // Purple spawns at 0.25 s and is due at 2.25 s, one frame after yellow's turn. If yellow's
  // removal passed over the dead entry and took the next live one, purple would vanish at 2 s.
  Break(CellColor::purple, {0, 0, 0});
  Step(kQuarter, 7);  // 2 s after the first: its removal finds it gone and takes nothing else
  EXPECT_EQ(CountRoots("icebreakpurple"), 1);
  Step(kQuarter);
  EXPECT_EQ(CountRoots("icebreakpurple"), 0);
}

// A missing effect is said once, not at every block that breaks, and not kept quiet either.
TEST_F(FeedbackTest, AColourWithoutTemplateSaysSoOnceAndAMissingRecordShowsNothing) {
  const size_t roots = world->roots().size();
  // The value 42 lies outside the block colours, so no effect can be found for it; three attempts
  // must add no object and log one message between them.
  for (int i = 0; i < 3; ++i) feedback->PlayFXByColor(static_cast<CellColor>(42), {0, 0, 0});
  EXPECT_EQ(world->roots().size(), roots);
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("Prefab/UIFeedback/icebreak"), std::string::npos) << errors[0];
  EventCenter::Instance()->DispatchEvent(EventName::PlayBreakFX, nullptr, nullptr);
  EXPECT_EQ(world->roots().size(), roots);
  // Errors() hands over what was logged since its last call, so the missing-template message no
  // longer appears here.
  EXPECT_EQ(Errors(), std::vector<std::string>{"PlayBreakFX needs an ArgBreakInfo record; no break effect is shown"});
  EXPECT_TRUE(feedback->queue_go.empty());
}

TEST_F(FeedbackTest, ATapBurstsAtThePointerAndTheEffectIsReused) {
  const engine::Vec2 px{180, 320};
  world->QueuePointer({engine::PointerEvent::Type::Down, px, 0});
  // The queued press is handled during this frame, so the effect cannot be looked up before it.
  Step();
  engine::Object* fx = Root("clickfeedback");
  ASSERT_NE(fx, nullptr);
  const engine::Vec2 w = world->ScreenToWorld(px);
  EXPECT_EQ(fx->position(), (engine::Vec3{w.x, w.y, 0}));
  ASSERT_TRUE(feedback->ps_click);
  EXPECT_EQ(&feedback->ps_click->object(), fx);
  Step();
  EXPECT_GT(feedback->ps_click->particleCount(), 0);
  world->QueuePointer({engine::PointerEvent::Type::Up, px, 0});
  // One second lets the first burst die out completely; otherwise particles left over from it
  // could pass for the second burst.
  Step(0.5f, 2);
  EXPECT_EQ(feedback->ps_click->particleCount(), 0);
  const engine::Vec2 px2{600, 1000};
  world->QueuePointer({engine::PointerEvent::Type::Down, px2, 0});
  Step();
  EXPECT_EQ(CountRoots("clickfeedback"), 1);
  const engine::Vec2 w2 = world->ScreenToWorld(px2);
  EXPECT_EQ(fx->position(), (engine::Vec3{w2.x, w2.y, 0}));
  Step();
  EXPECT_GT(feedback->ps_click->particleCount(), 0);
}

TEST_F(FeedbackTest, ScreenParticlesFollowShowAndHide) {
  engine::Object* main = world->Find("psRoot/Main");
  Send(EventName::ShowParticleSystem, "Main");
  EXPECT_TRUE(main->activeSelf());
  // Showing an object that is already active must leave it active: the event sets the state and
  // does not toggle it.
  Send(EventName::ShowParticleSystem, "Main");
  EXPECT_TRUE(main->activeSelf());
  Send(EventName::HideParticleSystem, "Main");
  EXPECT_FALSE(main->activeSelf());
  EXPECT_EQ(feedback->GetPS("Main"), main);
}

TEST_F(FeedbackTest, AScreenWithoutParticlesIsLookedUpAgainNextTime) {
  Send(EventName::ShowParticleSystem, "Settings");
  // A failed lookup is not remembered. If it were, the object created next under the same name
  // would stay hidden.
  EXPECT_FALSE(feedback->dic_ps.contains("Settings"));
  engine::Object* later = world->CreateObject("Settings", feedback->go_psRoot.get());
  later->SetActive(false);
  Send(EventName::ShowParticleSystem, "Settings");
  EXPECT_TRUE(later->activeSelf());
  // A cached object that was destroyed is replaced by the one found now.
  later->Destroy();
  // Lets the destruction take effect before another object of the same name is created.
  Step();
  engine::Object* again = world->CreateObject("Settings", feedback->go_psRoot.get());
  again->SetActive(false);
  Send(EventName::ShowParticleSystem, "Settings");
  EXPECT_TRUE(again->activeSelf());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FeedbackTest, SharedParticlesChangeOnlyWhenTheirHierarchyStateDiffers) {
  engine::Object* cool = world->Find("Common/cooool");
  Send(EventName::ShowCommonParticleSystem, "cooool");
  EXPECT_TRUE(cool->activeSelf());
  Send(EventName::HideCommonParticleSystem, "cooool");
  EXPECT_FALSE(cool->activeSelf());
  // Under a hidden parent it is not active in the hierarchy, so hiding leaves its own flag alone.
  cool->SetActive(true);
  world->Find("psRoot/Common")->SetActive(false);
  Send(EventName::HideCommonParticleSystem, "cooool");
  EXPECT_TRUE(cool->activeSelf());
  Send(EventName::ShowCommonParticleSystem, "nothing");
  Send(EventName::ShowParticleSystem, "");
  EventCenter::Instance()->DispatchEvent(EventName::ShowCommonParticleSystem, nullptr, nullptr);
  // Three requests with nothing to show, the last without a record, add up to one error, so the
  // other two pass quietly.
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
}  // namespace effects_test
