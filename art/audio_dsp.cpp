// Tables and helpers behind the inline DSP blocks.
#include "art/audio_dsp.h"

#include <array>
#include <cmath>

namespace art::audio {

const float* SineTable() {
  static const std::array<float, (1 << kSineBits) + 1> table = [] {
    std::array<float, (1 << kSineBits) + 1> t{};
    for (int i = 0; i <= (1 << kSineBits); ++i) {
      t[static_cast<size_t>(i)] = static_cast<float>(std::sin(6.283185307179586 * i / (1 << kSineBits)));
    }
    return t;
  }();
  return table.data();
}

void UpsampleTwice(const float* half, int n, float* out) {
  for (int k = 0; 2 * k + 1 < n; ++k) {
    out[2 * k] = half[k];
    out[2 * k + 1] = 0.5f * (half[k] + half[k + 1]);
  }
  if (n % 2 == 1) out[n - 1] = half[n / 2];
}

void FadeEdges(float* x, int n, int fadeIn, int fadeOut) {
  if (n <= 0) return;
  fadeIn = fadeIn < n ? fadeIn : n;
  fadeOut = fadeOut < n ? fadeOut : n;
  // Raised cosine 0.5 - 0.5 cos(pi t) = sin^2(pi t / 2), read from the sine table.
  const float* sine = SineTable();
  if (fadeIn > 0) {
    const uint32_t step = static_cast<uint32_t>(1073741824.0 / fadeIn);  // a quarter cycle over the fade
    uint32_t phase = 0;
    for (int i = 0; i < fadeIn; ++i, phase += step) {
      const float s = SineAt(sine, phase);
      x[i] *= s * s;
    }
  }
  if (fadeOut > 0) {
    // Reaches exactly zero on the last sample.
    const uint32_t step = static_cast<uint32_t>(1073741824.0 / fadeOut);
    uint32_t phase = 0;
    for (int i = 0; i < fadeOut; ++i, phase += step) {
      const float s = SineAt(sine, phase);
      x[n - 1 - i] *= s * s;
    }
  }
}

// The two stages of the weighting, designed for the clip rate from their analogue prototypes (the
// published coefficients are for 48 kHz only).
LoudnessMeter::LoudnessMeter() {
  const double rate = kRate;
  {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(3.141592653589793 * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf_ = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
              2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(3.141592653589793 * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    highPass_ = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
}

double LoudnessMeter::Stage::Process(int channel, double x) {
  const double y = b0 * x + z1[channel];
  z1[channel] = b1 * x - a1 * y + z2[channel];
  z2[channel] = b2 * x - a2 * y;
  return y;
}

void LoudnessMeter::Add(float left, float right) {
  const double l = highPass_.Process(0, shelf_.Process(0, left));
  const double r = highPass_.Process(1, shelf_.Process(1, right));
  sum_ += l * l + r * r;
  ++frames_;
}

double LoudnessMeter::Lufs() const {
  if (frames_ == 0 || !(sum_ > 0)) return -200.0;
  return -0.691 + 10.0 * std::log10(sum_ / static_cast<double>(frames_));
}

}  // namespace art::audio
