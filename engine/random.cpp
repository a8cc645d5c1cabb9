// Seeding, unbiased integer ranges (multiply-shift with rejection), 24-bit floats and the system byte source.
#include "engine/random.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "engine/log.h"

#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace engine {

namespace {

// std::mt19937_64's output for a given seed is fixed by the C++ standard, unlike the distributions.
struct Generator {
  std::mt19937_64 engine{5489u};
  uint64_t seed = 5489u;
};

Generator& Gen() {
  static Generator g;
  return g;
}

uint32_t Next32() {
  return static_cast<uint32_t>(Gen().engine() >> 32);
}

// Uniform in [0, span) for 0 < span < 2^32 (Lemire, "Fast Random Integer Generation in an Interval").
uint32_t Below(uint32_t span) {
  uint64_t m = static_cast<uint64_t>(Next32()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(Next32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<uint32_t>(m >> 32);
}

// One read of the kernel's source; fills everything or returns false.
bool FromGetrandom(std::byte* p, std::size_t n) {
#if defined(__linux__) && defined(SYS_getrandom)
  while (n > 0) {
    long got = syscall(SYS_getrandom, p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;  // ENOSYS on kernels before 3.17, or a sandbox that forbids it
    }
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
#else
  (void)p;
  (void)n;
  return false;
#endif
}

bool FromUrandom(std::byte* p, std::size_t n) {
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (n > 0) {
    ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(fd);
      return false;
    }
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  ::close(fd);
  return true;
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The span of two ints always fits 32 unsigned bits; the sum is taken in 64 bits so it cannot overflow.
  auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + Below(span));
}

float Random::Value() {
  // 24 bits is exactly what a float holds, so every step is representable and both ends can come up.
  return static_cast<float>(Gen().engine() >> 40) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!(maxInclusive > minInclusive)) return minInclusive;
  float t = Value();
  if (t >= 1.0f) return maxInclusive;
  // In double, so a span wider than FLT_MAX does not become infinity; the clamp absorbs the last rounding.
  double r = static_cast<double>(minInclusive) +
             (static_cast<double>(maxInclusive) - static_cast<double>(minInclusive)) * static_cast<double>(t);
  auto f = static_cast<float>(r);
  if (f < minInclusive) return minInclusive;
  if (f > maxInclusive) return maxInclusive;
  return f;
}

void Random::Seed(uint64_t seed) {
  Gen().engine.seed(seed);
  Gen().seed = seed;
}

void Random::SeedFromSystem() {
  uint64_t seed = 0;
  try {
    std::random_device rd;
    seed = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  } catch (const std::exception&) {
    // No device entropy on this platform: the clock below still varies from run to run.
  }
  auto now = std::chrono::system_clock::now().time_since_epoch().count();
  auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
  seed ^= static_cast<uint64_t>(now) * 0x9E3779B97F4A7C15ull;
  seed ^= static_cast<uint64_t>(tick) + (seed << 6) + (seed >> 2);
  // 63 bits, so the logged number is one that --seed (a signed 64-bit option) accepts.
  seed &= 0x7FFFFFFFFFFFFFFFull;
  Seed(seed);
  Log::Infof("random seed {} (replay with --seed {})", seed, seed);
}

uint64_t Random::CurrentSeed() {
  return Gen().seed;
}

bool Random::CryptoBytes(std::span<std::byte> out) {
  if (out.empty()) return true;
  if (FromGetrandom(out.data(), out.size())) return true;
  if (FromUrandom(out.data(), out.size())) return true;
  std::memset(out.data(), 0, out.size());
  Log::Error("no cryptographic random source (getrandom and /dev/urandom both failed)");
  return false;
}

}  // namespace engine
