// The engine's one random generator (reproducible for a given seed on every platform) and a strong byte source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

// Main thread only. The mapping from generator output to ranges is written out here rather than taken
// from <random>'s distributions, whose results differ between standard libraries: a seed must give the
// same boards everywhere.
class Random {
 public:
  // Half-open [minInclusive, maxExclusive); an empty range (max <= min) returns min.
  static int Range(int minInclusive, int maxExclusive);
  // Closed [minInclusive, maxInclusive]; a reversed range (max < min) returns min.
  static float Range(float minInclusive, float maxInclusive);
  // Closed [0, 1] in steps of 1/16777215.
  static float Value();

  // Fixes the sequence (--seed N, the driver's seed command, tests).
  static void Seed(uint64_t seed);
  // Picks a seed from std::random_device and the clock, and logs it so the run can be replayed with --seed.
  static void SeedFromSystem();
  // The seed behind the current sequence (the one given, or the one SeedFromSystem picked).
  static uint64_t CurrentSeed();

  // Fills `out` from the operating system's cryptographic source (getrandom, else /dev/urandom), never
  // from the generator above. Returns false, with `out` zeroed and one error line, only if the system
  // has no working source.
  static bool CryptoBytes(std::span<std::byte> out);
};

}  // namespace engine
