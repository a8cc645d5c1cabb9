// Seeded generator for the art builders: the same seed draws the same picture on every machine.
#pragma once

#include <cstdint>

namespace art {

// SplitMix64: tiny, fast and fully specified, so sprites never change between compilers or libraries
// (the standard distributions are implementation-defined and would).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // Uniform in [lo, hi).
  int Int(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo));
  }

  // Uniform in [lo, hi].
  double Real(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  bool Chance(double p) { return Real(0, 1) < p; }

 private:
  uint64_t state_;
};

}  // namespace art
