// Routines and delayed calls: what runs inside the start call, game-time waits, conditions, nesting,
// and ending with the owner's deactivation or destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

using namespace engine;

namespace {

// Starts routines and named delayed calls on a component, steps the world by hand and checks what
// ran. The fixture makes one object with one empty component, which owns what most tests start,
// while Frames advances the world by a fixed step so that waits can be counted in whole frames.
// Routine bodies append to the shared log, so comparing it shows both what ran and in which order.
// Code after a wait runs only from a later world step, never from the start call.
struct Host : Component {};

struct Routines : ::testing::Test {
  World world;
  Object* obj = world.CreateObject("host");
  Host* host = obj->AddComponent<Host>();
  std::vector<std::string> log;
  void Frames(int n, float dt = 1 / 60.f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

// The coroutine keeps log by reference across its wait, so the vector must outlive it; wait is
// copied into the coroutine. One entry means still waiting, two means finished.
Routine Steps(std::vector<std::string>& log, float wait) {
  log.push_back("before");
  co_await WaitForSeconds(wait);
  log.push_back("after");
}

TEST_F(Routines, FirstPartRunsInsideTheStartCall) {
  host->StartRoutine(Steps(log, 0.1f));
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  EXPECT_EQ(host->RunningRoutines(), 1);
}

TEST_F(Routines, SecondsOfGameTimeAtSixtyFrames) {
  // A wait of 0.1 s started in a frame ends six frames of 1/60 s later, not seven.
  host->StartRoutine(Steps(log, 0.1f));
  // Five frames add up to about 0.083 s, short of 0.1. The sixth lands on 0.1 itself, where float
  // rounding must not cost another frame.
  Frames(5);
  EXPECT_EQ(log.size(), 1u);
  Frames(1);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(host->RunningRoutines(), 0);
}

TEST_F(Routines, ZeroWaitAndNextFrameResumeInTheNextFrame) {
  // A wait of zero still suspends, so "after" must be missing until a frame has been stepped.
  host->StartRoutine(Steps(log, 0));
  EXPECT_EQ(log.size(), 1u);
  Frames(1);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(Routines, GameTimeStandsStillWhenPaused) {
  host->StartRoutine(Steps(log, 0.5f));
  world.time().timeScale = 0;
  // Unscaled, these frames would last about 1.67 s, well past the 0.5 s wait; the 30 frames after
  // the pause make up exactly 0.5 s.
  Frames(100);
  EXPECT_EQ(log.size(), 1u);
  world.time().timeScale = 1;
  Frames(30);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(Routines, WaitUntilIsTestedOncePerFrame) {
  bool flag = false;
  int tests = 0;
  // A coroutine lambda reaches its captures through the closure object, so the closure must live
  // until the routine ends. Calling a temporary lambda would leave the captures dangling at the
  // first resume.
  auto r = [&]() -> Routine {
    WaitUntil ready([&] {
      ++tests;
      return flag;
    });
    co_await ready;
    log.push_back("done");
  };
  host->StartRoutine(r());
  // The count is 3 and not 4 because the start call suspends without testing the condition.
  Frames(3);
  EXPECT_EQ(tests, 3);
  flag = true;
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(Routines, NestedRoutinesContinueTheParent) {
  auto child = [&]() -> Routine {
    log.push_back("child start");
    co_await WaitForSeconds(0.05f);
    log.push_back("child end");
  };
  auto parent = [&]() -> Routine {
    log.push_back("parent start");
    co_await child();
    log.push_back("parent after child");
    co_await NextFrame{};
    log.push_back("parent end");
  };
  host->StartRoutine(parent());
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  // The child's 0.05 s is three frames. Its end and the parent's resumption fall in the same
  // frame, so the last entry is already the parent's.
  Frames(3);
  EXPECT_EQ(log.back(), "parent after child");
  Frames(1);
  EXPECT_EQ(log.back(), "parent end");
  EXPECT_EQ(host->RunningRoutines(), 0);
}

TEST_F(Routines, RoutineStartedFromARoutineRunsItsFirstPartAtOnce) {
  auto inner = [&]() -> Routine {
    log.push_back("inner");
    co_await WaitForSeconds(1);
    log.push_back("inner late");
  };
  auto outer = [&]() -> Routine {
    co_await NextFrame{};
    // The inner routine runs up to its own wait before StartRoutine returns, hence the log order.
    // The one routine still counted is the inner one, in its 1 s wait; the outer has finished.
    host->StartRoutine(inner());
    log.push_back("outer after start");
  };
  host->StartRoutine(outer());
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer after start"}));
  EXPECT_EQ(host->RunningRoutines(), 1);
}

TEST_F(Routines, DeactivationEndsRoutinesForGood) {
  host->StartRoutine(Steps(log, 0.1f));
  obj->SetActive(false);
  EXPECT_EQ(host->RunningRoutines(), 0);
  obj->SetActive(true);
  // Twenty frames are about 0.33 s, so a routine that had merely been suspended would have logged
  // "after" by now.
  Frames(20);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(Routines, ParentDeactivationAndDestructionEndThem) {
  Object* child = world.CreateObject("child", obj);
  auto* h = child->AddComponent<Host>();
  h->StartRoutine(Steps(log, 0.1f));
  // The routine belongs to the child's component, yet switching off the parent is enough to end
  // it. The log's two "before" entries come from the two starts.
  obj->SetActive(false);
  EXPECT_EQ(h->RunningRoutines(), 0);
  obj->SetActive(true);
  h->StartRoutine(Steps(log, 0.1f));
  obj->Destroy();
  Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "before"}));
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
  auto r = [&]() -> Routine {
    co_await NextFrame{};
    // The routine is executing while its owner stops it, so the statements up to the next co_await
    // still run.
    obj->SetActive(false);
    log.push_back("still running until the next wait");
    co_await NextFrame{};
    log.push_back("never");
  };
  host->StartRoutine(r());
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"still running until the next wait"}));
  host->StopAllRoutines();  // stopping twice is harmless
  host->StopAllRoutines();
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
  obj->SetActive(false);
  // Not even the part before the first wait runs, unlike a start on an active object.
  host->StartRoutine(Steps(log, 0.1f));
  EXPECT_TRUE(log.empty());
}

TEST_F(Routines, InvokeByNameAndCancel) {
  host->Invoke("a", 0.1f, [&] { log.push_back("a"); });
  host->Invoke("b", 0.1f, [&] { log.push_back("b"); });
  // A second call under a name already pending is added and does not replace the first. After six
  // frames "a" and "b" have fired, in the order they were asked for, and only "a2" is left to
  // cancel.
  host->Invoke("a", 0.2f, [&] { log.push_back("a2"); });
  EXPECT_TRUE(host->IsInvoking("a"));
  Frames(6);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  host->CancelInvoke("a");
  EXPECT_FALSE(host->IsInvoking("a"));
  Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Routines, InvokesDieWithTheirComponent) {
  host->Invoke("x", 0.05f, [&] { log.push_back("x"); });
  obj->Destroy();
  Frames(10);
  EXPECT_TRUE(log.empty());
}

TEST_F(Routines, TimeCountsFramesAndDurations) {
  Frames(3, 0.25f);
  EXPECT_EQ(world.time().frameCount, 3);
  EXPECT_DOUBLE_EQ(world.time().time, 0.75);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.25f);
  EXPECT_EQ(world.time().targetFrameRate, 60);
}

}  // namespace

// A countdown kept in Update asks for its wake each frame; the request lasts one frame only.
TEST(WorldWake, AskedWakeJoinsTheTimedWakesForOneFrame) {
  World world;
  world.Step(0.1f);
  // A negative result means that no wake is pending.
  EXPECT_LT(world.NextTimedWake(), 0);
  world.WakeWithin(0.4);
  world.WakeWithin(0.7);  // the nearer one counts
  EXPECT_NEAR(world.NextTimedWake(), 0.4, 1e-9);
  world.Step(0.1f);
  EXPECT_LT(world.NextTimedWake(), 0);
  // A wake already overdue is reported as 0, since a negative number would read as no wake.
  world.WakeWithin(-1);
  EXPECT_EQ(world.NextTimedWake(), 0);
}
