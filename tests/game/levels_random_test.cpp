// Random utilities: the Box-Muller step (with its answer for a first uniform of 0), the normal
// deviates' mean and spread, the density, and the fresh-generator uniforms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "game/levels/RandomManager.h"

namespace {

TEST(RandomManagerBoxMuller, FollowsTheTransform) {
  struct Case {
    double u, d, r1, r2, expected;
  };
  const double tail = std::sqrt(-2.0 * std::log(RandomManager::kSmallestUniform));
  for (Case c : {Case{0, 1, 0.5, 0.25, std::sqrt(2 * std::log(2.0))},
                 Case{10, 2, 0.5, 0.75, 10 - 2 * std::sqrt(2 * std::log(2.0))},
                 Case{3, 1, 1.0 / std::exp(2.0), 0.25, 5}, Case{3, 5, 0.3, 0, 3},
                 // A first uniform of 0 is the smallest draw the generators make: the far tail, finite.
                 Case{0, 1, 0, 0.25, tail}, Case{1, 2, 0, 0.75, 1 - 2 * tail}, Case{4, 1, 0, 0, 4},
                 // No spread: the mean, whatever the uniforms.
                 Case{4, 0, 0, 0.25, 4}, Case{4, -1, 0.5, 0.25, 4}}) {
    double got = RandomManager::BoxMuller(c.u, c.d, c.r1, c.r2);
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, c.expected, 1e-9) << c.u << " " << c.d << " " << c.r1 << " " << c.r2;
  }
  EXPECT_NEAR(tail, 8.5717, 1e-4);
}

TEST(RandomManagerGetRandom, HasTheAskedMeanAndSpread) {
  constexpr int n = 20000;
  double sum = 0, sq = 0;
  for (int i = 0; i < n; ++i) {
    double x = RandomManager::GetRandom(50, 4);
    ASSERT_TRUE(std::isfinite(x));
    sum += x;
    sq += x * x;
  }
  const double mean = sum / n;
  const double sd = std::sqrt(sq / n - mean * mean);
  // Five standard errors either way: a wrong transform misses by far more.
  EXPECT_NEAR(mean, 50, 5 * 4 / std::sqrt(n));
  EXPECT_NEAR(sd, 4, 5 * 4 / std::sqrt(2.0 * n));
  EXPECT_EQ(RandomManager::GetRandom(50, 0), 50);
  EXPECT_EQ(RandomManager::GetRandom(50, -3), 50);
}

TEST(RandomManagerNormal, IsTheNormalDensity) {
  const double peak = 1 / std::sqrt(2 * std::numbers::pi);
  EXPECT_NEAR(RandomManager::Normal(0, 0, 1), peak, 1e-15);
  EXPECT_NEAR(RandomManager::Normal(1, 0, 1), 0.24197072451914337, 1e-15);
  EXPECT_NEAR(RandomManager::Normal(7, 5, 2), 0.24197072451914337 / 2, 1e-15);
  EXPECT_EQ(RandomManager::Normal(3, 5, 2), RandomManager::Normal(7, 5, 2));
  EXPECT_EQ(RandomManager::Normal(1, 1, 0), 0);
  EXPECT_EQ(RandomManager::Normal(1, 1, -1), 0);
}

TEST(RandomManagerUniform, IsInTheHalfOpenUnitRangeAndFixedBySeed) {
  std::set<double> seen;
  for (int32_t seed : {0, 1, -1, 42, 2147483647, -2147483647 - 1}) {
    double r = RandomManager::UniformFromSeed(seed);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
    EXPECT_EQ(r, RandomManager::UniformFromSeed(seed));
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(RandomManagerSeed, ComesFromTheStrongSource) {
  std::set<int32_t> seeds;
  for (int i = 0; i < 16; ++i) seeds.insert(RandomManager::GetRandomSeed());
  // Sixteen draws of 32 bits from a working source are distinct but for a 1 in 10^7 chance.
  EXPECT_EQ(seeds.size(), 16u);
}

}  // namespace
