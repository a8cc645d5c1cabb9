// The engine generator: reproducible sequences, range bounds and uniformity, and the system byte source.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <vector>

#include "engine/log.h"

using engine::Random;

namespace {

std::vector<float> Draws(int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(static_cast<float>(Random::Range(-1000, 1000)));
    out.push_back(Random::Range(-2.f, 3.f));
    out.push_back(Random::Value());
  }
  return out;
}

bool AllZero(std::span<const std::byte> b) {
  return std::all_of(b.begin(), b.end(), [](std::byte x) { return x == std::byte{0}; });
}

}  // namespace

TEST(RandomTest, SameSeedSameSequence) {
  Random::Seed(42);
  auto a = Draws(200);
  Random::Seed(42);
  EXPECT_EQ(Draws(200), a);
  Random::Seed(43);
  EXPECT_NE(Draws(200), a);
}

TEST(RandomTest, KnownSequenceForASeed) {
  // Boards for a given --seed must not change between platforms or releases: these are pinned.
  Random::Seed(20261222);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{44, 76, 19, 19, 26, 46, 86, 57}));
  EXPECT_EQ(Random::Value(), 0.241017058f);
}

TEST(RandomTest, IntRangeStaysHalfOpenAndReachesBothEnds) {
  struct Case {
    int min, max;
  };
  for (Case c : {Case{0, 10}, Case{-5, 5}, Case{7, 8}, Case{-3, -1}, Case{INT_MAX - 4, INT_MAX}}) {
    Random::Seed(7);
    bool sawMin = false, sawLast = false;
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      sawMin |= v == c.min;
      sawLast |= v == c.max - 1;
    }
    EXPECT_TRUE(sawMin && sawLast) << c.min << ".." << c.max;
  }
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(RandomTest, EmptyOrReversedRangesGiveMin) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 3), 5);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(Random::Range(3.f, 1.f), 3.f);
}

TEST(RandomTest, WideIntRangeIsUnbiased) {
  // A span of 3 * 2^30: reducing 32 bits modulo the span would land in the lowest third half the time.
  Random::Seed(11);
  const int n = 30000;
  int low = 0;
  for (int i = 0; i < n; ++i) low += Random::Range(INT_MIN, 1 << 30) < INT_MIN + (1 << 30);
  EXPECT_NEAR(low, n / 3, 600);
}

TEST(RandomTest, SmallIntRangeIsEven) {
  Random::Seed(5);
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) ++counts[static_cast<std::size_t>(Random::Range(0, 6))];
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(RandomTest, FloatRangeIncludesBothBounds) {
  // Seeds found by search whose first draw is the top and the bottom of the 24-bit scale.
  constexpr uint64_t kFirstDrawIsOne = 3138459, kFirstDrawIsZero = 5322908;
  struct Case {
    float min, max;
  };
  for (Case c : {Case{0.f, 1.f}, Case{0.1f, 0.7f}, Case{-3.25f, 1e-7f}, Case{-3.4e38f, 3.4e38f}}) {
    Random::Seed(kFirstDrawIsOne);
    EXPECT_EQ(Random::Range(c.min, c.max), c.max);
    Random::Seed(kFirstDrawIsZero);
    EXPECT_EQ(Random::Range(c.min, c.max), c.min);
    Random::Seed(3);
    for (int i = 0; i < 5000; ++i) {
      float v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
    }
  }
  Random::Seed(kFirstDrawIsOne);
  EXPECT_EQ(Random::Value(), 1.f);
  Random::Seed(kFirstDrawIsZero);
  EXPECT_EQ(Random::Value(), 0.f);
}

TEST(RandomTest, SystemSeedCanBeReplayed) {
  Random::SeedFromSystem();
  uint64_t first = Random::CurrentSeed();
  EXPECT_LE(first, static_cast<uint64_t>(INT64_MAX));  // what --seed accepts
  auto a = Draws(50);
  Random::Seed(first);
  EXPECT_EQ(Draws(50), a);
  Random::SeedFromSystem();
  EXPECT_NE(Random::CurrentSeed(), first);
}

TEST(RandomTest, CryptoBytesFillAndNeverTouchTheGenerator) {
  engine::Log::SetEcho(false);
  std::vector<std::byte> big(1 << 20), other(64);
  Random::Seed(9);
  auto expected = Draws(20);

  Random::Seed(9);
  ASSERT_TRUE(Random::CryptoBytes(big));
  EXPECT_EQ(Draws(20), expected);  // the generator did not move
  // The tail too: a loop that stops after one short read leaves it zero.
  EXPECT_FALSE(AllZero(std::span(big).last(64)));
  EXPECT_FALSE(AllZero(std::span(big).first(64)));

  Random::Seed(9);
  ASSERT_TRUE(Random::CryptoBytes(other));
  EXPECT_FALSE(std::equal(other.begin(), other.end(), big.begin()));  // not a function of the seed
  EXPECT_TRUE(engine::Log::TakeRecorded().empty());
  engine::Log::SetEcho(true);
}
