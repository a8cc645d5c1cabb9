// Tables and helpers behind the inline DSP blocks.
#include "art/audio_dsp.h"

#include <array>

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

}  // namespace art::audio
