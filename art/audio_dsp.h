// Small, allocation-free DSP building blocks shared by the music and effect synthesisers.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace art::audio {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

inline float MidiHz(float midi) {
  return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}
inline float DbGain(float db) {
  return std::pow(10.0f, db / 20.0f);
}
inline int Frames(double seconds) {
  return static_cast<int>(seconds * kRate + 0.5);
}

// Per-sample factor that brings a level down by 60 dB in `seconds`.
inline float DecayPerSample(float seconds) {
  return seconds <= 0 ? 0.0f : std::pow(0.001f, 1.0f / (seconds * static_cast<float>(kRate)));
}

// Flushes a decaying positive envelope to zero once it is inaudible: left alone it would sink into
// denormal floats, which cost a hundred times more per multiply on many CPUs.
inline float Settle(float v) {
  return v < 1e-10f ? 0.0f : v;
}

// Rational approximation of tanh, exact enough for soft saturation and far cheaper.
inline float SoftClip(float x) {
  if (x > 3.0f) return 1.0f;
  if (x < -3.0f) return -1.0f;
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// xorshift32: the noise of every clip comes from a fixed seed, so a clip never changes between runs.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  uint32_t NextU() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Uniform in [-1, 1).
  float Next() { return static_cast<float>(static_cast<int32_t>(NextU())) * (1.0f / 2147483648.0f); }
  float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(NextU() >> 8) * (1.0f / 16777216.0f); }

 private:
  uint32_t s_;
};

// 4096-point sine table read with a 32-bit phase accumulator: cheaper than std::sin by an order of
// magnitude and plenty clean for synthesis (error below -90 dB with linear interpolation).
constexpr int kSineBits = 12;
const float* SineTable();  // kSineSize + 1 entries, the last repeats the first

inline uint32_t PhaseStep(float hz) {
  return static_cast<uint32_t>(static_cast<int64_t>(hz * (4294967296.0f / static_cast<float>(kRate))));
}
inline float SineAt(const float* table, uint32_t phase) {
  const uint32_t i = phase >> (32 - kSineBits);
  const float frac = static_cast<float>(phase & ((1u << (32 - kSineBits)) - 1)) * (1.0f / (1u << (32 - kSineBits)));
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// A damped sinusoid, y[n] = A r^n sin(w n), from a two-pole recursion: two multiplies per sample.
// (Banks of partials use a four-step form of the same recursion; see RenderPartials.)
class Resonator {
 public:
  Resonator() = default;
  Resonator(float hz, float t60, float amp) { Set(hz, t60, amp); }
  void Set(float hz, float t60, float amp) {
    const float r = DecayPerSample(t60);
    const float w = kTwoPi * hz / static_cast<float>(kRate);
    c_ = 2.0f * r * std::cos(w);
    r2_ = r * r;
    y1_ = 0.0f;
    y2_ = r > 0 ? -amp * std::sin(w) / r : 0.0f;
  }
  float Next() {
    const float out = y1_;
    const float y = c_ * y1_ - r2_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return out;
  }

 private:
  float c_ = 0, r2_ = 0, y1_ = 0, y2_ = 0;
};

struct OnePoleLow {
  float a = 1, y = 0;
  void SetHz(float hz, float rate = static_cast<float>(kRate)) { a = 1.0f - std::exp(-kTwoPi * hz / rate); }
  float Process(float x) { return y += a * (x - y); }
};

// RBJ biquad, transposed direct form II.
class Biquad {
 public:
  void BandPass(float hz, float q) { Design(hz, q, 0); }
  void HighPass(float hz, float q) { Design(hz, q, 1); }
  void LowPass(float hz, float q) { Design(hz, q, 2); }
  float Process(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  void Design(float hz, float q, int kind) {
    const float w = kTwoPi * hz / static_cast<float>(kRate);
    const float cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    float b0 = 0, b1 = 0, b2 = 0;
    if (kind == 0) {
      b0 = alpha;
      b2 = -alpha;
    } else if (kind == 1) {
      b0 = b2 = (1.0f + cw) * 0.5f;
      b1 = -(1.0f + cw);
    } else {
      b0 = b2 = (1.0f - cw) * 0.5f;
      b1 = 1.0f - cw;
    }
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0f * cw / a0;
    a2_ = (1.0f - alpha) / a0;
  }
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Chamberlin state-variable filter: the cutoff can move every sample at the cost of one multiply.
struct Svf {
  float low = 0, band = 0, damp = 1.0f;
  // Stable up to about a sixth of the rate, where the cutoff is held.
  static float Coef(float hz, float rate = static_cast<float>(kRate)) {
    return 2.0f * std::sin(kPi * std::fmin(hz, rate / 6.3f) / rate);
  }
  float Low(float x, float f) {
    low += f * band;
    const float high = x - low - damp * band;
    band += f * high;
    return low;
  }
};

// PolyBLEP correction for a unit step at phase 0 (t and dt in cycles).
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Band-limited saw and pulse from one phase in [0, 1).
struct BlepOsc {
  float phase = 0;
  float Saw(float dt) {
    float v = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    Advance(dt);
    return v;
  }
  // Zero-mean: a narrow pulse would otherwise carry a DC offset of 2 * width - 1.
  float Pulse(float dt, float width) {
    float t2 = phase + (1.0f - width);
    if (t2 >= 1.0f) t2 -= 1.0f;
    const float v = (phase < width ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(t2, dt) + (1.0f - 2.0f * width);
    Advance(dt);
    return v;
  }
  void Advance(float dt) {
    phase += dt;
    if (phase >= 1.0f) phase -= 1.0f;
  }
};

// Loudness as the ear weighs it: the K-weighting of broadcast loudness meters (a shelf of +4 dB
// above about 2 kHz, where hearing is most sensitive, and a high-pass at 38 Hz) and the mean power of
// both channels, in LUFS. Ungated: an effect is short and everything in it counts. A full-scale
// 1 kHz sine in both channels reads about 0, one at half scale about -6.
class LoudnessMeter {
 public:
  LoudnessMeter();
  void Add(float left, float right);
  double Lufs() const;  // -200 for silence

 private:
  struct Stage {
    double b0, b1, b2, a1, a2;
    double z1[2] = {0, 0}, z2[2] = {0, 0};
    double Process(int channel, double x);
  };
  Stage shelf_, highPass_;
  double sum_ = 0;
  int64_t frames_ = 0;
};

// out[0, n) from half-rate samples (half[k] is out[2k]) by linear interpolation; half needs n/2 + 1.
void UpsampleTwice(const float* half, int n, float* out);

// Raised-cosine ramps at both ends of a span, so nothing starts or stops with a step.
void FadeEdges(float* x, int n, int fadeIn, int fadeOut);

}  // namespace art::audio
