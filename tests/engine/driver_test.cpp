// The driver's own commands: every number it reads is finite and within its bounds, or the line is
// answered with an error and nothing happens; the world's clock stays finite whatever it is given.
#include "engine/driver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/random.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "engine/world.h"

namespace {

using nlohmann::json;

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetPrefs(engine::Store::InMemory()); }
  void TearDown() override { engine::SetPrefs(nullptr); }
  json Run(const std::string& line) { return driver.Execute(line); }

  engine::World world;
  engine::Resources res{FROSTPOP_DATA_DIR};
  engine::Driver driver{world, res, nullptr};
};

TEST_F(DriverTest, NumbersThatAreNotFiniteOrOutOfBoundsAreRefused) {
  const char* bad[] = {
      "step 1 nan",
      "step 1 NaN",
      "step 1 inf",
      "step 1 -inf",
      "step 1 infinity",
      "step 1 -1",
      "step 1 11",
      "step 1 1e400",
      "step -1",
      "step 1000001",
      "step 1.5",
      "step x",
      "tap nan 100",
      "tap 100 inf",
      "tap 1e30 100",
      "tap 100",
      "seed -5",
      "seed 1.5",
      "seed 99999999999999999999999",
      "seed nan",
      "seed",
  };
  for (const char* line : bad) {
    const double clockBefore = world.time().time;
    const int framesBefore = world.time().frameCount;
    json r = Run(line);
    EXPECT_EQ(r["ok"], false) << line << " -> " << r.dump();
    EXPECT_TRUE(r["error"].is_string()) << line;
    EXPECT_EQ(world.time().time, clockBefore) << line;
    EXPECT_EQ(world.time().frameCount, framesBefore) << line;
  }
  // The edges are taken.
  for (const char* line : {"step 1 0", "step 1 10", "step 0", "seed 0", "seed 18446744073709551615", "tap 0 0"})
    EXPECT_EQ(Run(line)["ok"], true) << line;
  EXPECT_TRUE(std::isfinite(world.time().time));
}

TEST_F(DriverTest, AStoredValueThatIsNotAFiniteNumberStaysText) {
  for (const char* v : {"nan", "inf", "-inf", "1e400"}) {
    json r = Run(std::string("kv k ") + v);
    ASSERT_EQ(r["ok"], true) << v;
    EXPECT_EQ(r["string"], v);
    EXPECT_EQ(r["float"], 0.0);
  }
  EXPECT_EQ(Run("kv k 2.5")["float"], 2.5);
  for (const char* v : {"4294967296", "-2147483649", "1e39"}) {
    EXPECT_EQ(Run(std::string("kv k ") + v)["ok"], false) << v;
    EXPECT_EQ(engine::Prefs().GetFloat("k"), 2.5f) << v;
  }
}

// Whoever steps the world, a frame of no finite length is a frame of no time.
TEST(WorldClock, AFrameOfNoFiniteLengthTakesNoTime) {
  engine::World world;
  world.Step(0.5f);
  for (float dt : {NAN, INFINITY, -INFINITY, -1.0f}) {
    world.Step(dt);
    EXPECT_EQ(world.time().time, 0.5) << dt;
    EXPECT_EQ(world.time().deltaTime, 0.0f) << dt;
  }
  world.Step(0.25f);
  EXPECT_EQ(world.time().time, 0.75);
}

}  // namespace
