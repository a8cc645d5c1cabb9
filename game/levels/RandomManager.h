// Random utilities for simulations: a seed from the system's strong source, normal deviates by
// the Box-Muller transform, and the normal density.
#pragma once

#include <cstdint>

class RandomManager {
 public:
  // Four bytes of engine::Random::CryptoBytes read as a little-endian signed 32-bit integer (0 if
  // the system has no strong source; CryptoBytes has then logged why).
  static int32_t GetRandomSeed();
  // A normal deviate with mean u and standard deviation d; d <= 0 gives u. The two uniforms come
  // from two generators, each seeded afresh from GetRandomSeed().
  static double GetRandom(double u, double d);
  // The Box-Muller step for given uniforms r1, r2 in [0, 1): u + d·sqrt(−2·ln r1)·sin(2π·r2).
  // r1 = 0 has no finite logarithm; it is taken as kSmallestUniform, the smallest non-zero value
  // the generators produce, so the answer is the far end of the tail the draws can reach (about
  // 8.57·d from u) instead of an infinity or NaN.
  static double BoxMuller(double u, double d, double r1, double r2);
  // The normal density 1 / (sigma·sqrt(2π)) · exp((x − miu)² / (−2·sigma²)); 0 for sigma <= 0,
  // where there is no density.
  static double Normal(double x, double miu, double sigma);

  // Uniform doubles are drawn on a grid of 2^-53, as many steps as a double's mantissa holds.
  static constexpr double kSmallestUniform = 1.0 / 9007199254740992.0;
  // A uniform double in [0, 1) from a generator seeded with `seed`.
  static double UniformFromSeed(int32_t seed);
};
