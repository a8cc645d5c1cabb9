// Random utilities: strong seed, uniform from a fresh generator, Box-Muller and the normal density.
#include "game/levels/RandomManager.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>

#include "engine/random.h"

int32_t RandomManager::GetRandomSeed() {
  std::array<std::byte, 4> b{};
  engine::Random::CryptoBytes(b);
  const uint32_t v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                     static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return static_cast<int32_t>(v);
}

double RandomManager::UniformFromSeed(int32_t seed) {
  // mt19937's output is fixed by the standard; the mapping to [0, 1) is written out (53 bits from
  // two draws) because generate_canonical differs between standard libraries.
  std::mt19937 gen(static_cast<uint32_t>(seed));
  const uint64_t hi = gen() >> 5;  // 27 bits
  const uint64_t lo = gen() >> 6;  // 26 bits
  return static_cast<double>(hi << 26 | lo) * kSmallestUniform;
}

double RandomManager::BoxMuller(double u, double d, double r1, double r2) {
  if (d <= 0) return u;
  if (r1 <= 0) r1 = kSmallestUniform;
  return u + d * std::sqrt(-2.0 * std::log(r1)) * std::sin(2.0 * std::numbers::pi * r2);
}

double RandomManager::GetRandom(double u, double d) {
  if (d <= 0) return u;
  const double r1 = UniformFromSeed(GetRandomSeed());
  const double r2 = UniformFromSeed(GetRandomSeed());
  return BoxMuller(u, d, r1, r2);
}

double RandomManager::Normal(double x, double miu, double sigma) {
  if (!(sigma > 0)) return 0;
  return 1.0 / (sigma * 2.5066282746310002) * std::exp((x - miu) * (x - miu) / (-2.0 * sigma * sigma));
}
