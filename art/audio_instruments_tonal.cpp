// Pitched instruments: plucked string, partial banks, chip lead, saw bass, bamboo flute, pad.
#include <algorithm>
#include <array>
#include <cmath>

#include "art/audio_dsp.h"
#include "art/audio_instruments.h"

namespace art::audio {

namespace {

constexpr float kSemitoneLog = 0.05776227f;  // ln(2) / 12: delay or frequency change per semitone

// Four steps of the fixed-pitch string recursion. The reads lie a whole period behind the writes,
// so they never overlap and the four outputs can be computed side by side (vector instructions).
inline void StringTaps4(float* __restrict out, const float* __restrict in, float c0, float c1, float c2) {
  const float x0 = in[-2], x1 = in[-1], x2 = in[0], x3 = in[1], x4 = in[2], x5 = in[3];
  out[0] = c0 * x2 + c1 * x1 + c2 * x0;
  out[1] = c0 * x3 + c1 * x2 + c2 * x1;
  out[2] = c0 * x4 + c1 * x3 + c2 * x2;
  out[3] = c0 * x5 + c1 * x4 + c2 * x3;
}

// Fills the string with a shaped noise burst: low-passed by brightness, combed by the pluck point,
// without DC (DC would sit in the loop and decay as a slow thump).
void ExciteString(const PluckNote& p, float period, float* buf, int len) {
  Noise noise(p.seed * 2654435761u + 12345u);
  OnePoleLow tone;
  tone.a = 0.18f + 0.8f * p.bright;
  std::array<float, 4096> raw{};
  for (int i = 0; i < len; ++i) raw[static_cast<size_t>(i)] = tone.Process(noise.Next());
  const int comb = std::max(1, static_cast<int>(p.pick * period + 0.5f));
  float mean = 0;
  for (int i = 0; i < len; ++i) {
    const float v = raw[static_cast<size_t>(i)] - (i >= comb ? raw[static_cast<size_t>(i - comb)] : 0.0f);
    buf[i] = v;
    mean += v;
  }
  mean /= static_cast<float>(len);
  float peak = 1e-6f;
  for (int i = 0; i < len; ++i) {
    buf[i] -= mean;
    peak = std::max(peak, std::fabs(buf[i]));
  }
  for (int i = 0; i < len; ++i) buf[i] /= peak;
}

// Breath noise for the flute, band-passed once and shared: filtering noise per note would cost more
// than the whole tone, and 0.74 s of noise never repeats audibly under a held note.
constexpr int kBreathBits = 15;
const float* BreathTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(static_cast<size_t>(1) << kBreathBits);
    Noise noise(0xb4ea7u);
    Biquad band;
    band.BandPass(1500.0f, 0.8f);
    for (int i = 0; i < 2048; ++i) band.Process(noise.Next());  // settle the filter first
    float peak = 1e-6f;
    for (float& v : t) {
      v = band.Process(noise.Next());
      peak = std::max(peak, std::fabs(v));
    }
    for (float& v : t) v *= 0.5f / peak;
    return t;
  }();
  return table.data();
}

}  // namespace

void RenderPluck(const PluckNote& p, std::vector<float>& out) {
  const int n = std::max(1, Frames(p.seconds));
  const float hz = std::clamp(p.hz, 30.0f, 6000.0f);
  const float period = static_cast<float>(kRate) / hz;
  const float bright = std::clamp(p.bright, 0.0f, 1.0f);
  const float s = 0.5f - 0.42f * bright;  // weight of the previous sample in the loop's averaging
  const float loss = std::pow(0.001f, 1.0f / (hz * std::max(p.decay, 0.01f)));
  float bend = 1.0f, bendStep = 1.0f;
  int bendFrames = 0;
  if (p.bendFrom != 0 && p.bendTime > 0) {
    bend = std::exp(-p.bendFrom * kSemitoneLog);
    bendFrames = std::max(1, Frames(p.bendTime));
    bendStep = std::pow(1.0f / bend, 1.0f / static_cast<float>(bendFrames));
  }
  const bool vibrato = p.vibrato > 0;
  // The string's delay line is the output itself, preceded by `head` samples holding the pluck.
  const int longest = static_cast<int>(period * std::max(bend, 1.0f) * (1.0f + p.vibrato * kSemitoneLog)) + 4;
  const int head = std::min(2048, longest);
  std::array<float, 2048> before{};
  const int excite = std::min(head, static_cast<int>(period) + 2);
  ExciteString(p, period, before.data() + head - excite, excite);
  out.resize(static_cast<size_t>(n));
  float* y = out.data();
  // Sample k of the line: the output for k >= 0, the pluck before it.
  auto tap = [&](int k) { return k >= 0 ? y[k] : before[static_cast<size_t>(head + k)]; };

  const float baseDelay = period - s;  // the averaging filter itself delays by `s` samples
  if (!vibrato && bendFrames == 0) {
    // Fixed pitch: interpolation and averaging fold into one three-tap recursion with no
    // dependency shorter than the period, which the CPU pipelines freely.
    const int di = std::min(static_cast<int>(baseDelay), head - 2);
    const float fr = baseDelay - static_cast<float>(di);
    const float c0 = loss * (1.0f - s) * (1.0f - fr);
    const float c1 = loss * ((1.0f - s) * fr + s * (1.0f - fr));
    const float c2 = loss * s * fr;
    int i = 0;
    for (; i < n && i < di + 2; ++i) y[i] = c0 * tap(i - di) + c1 * tap(i - di - 1) + c2 * tap(i - di - 2);
    for (; i + 4 <= n; i += 4) StringTaps4(y + i, y + i - di, c0, c1, c2);
    for (; i < n; ++i) y[i] = c0 * y[i - di] + c1 * y[i - di - 1] + c2 * y[i - di - 2];
  } else {
    const float* sine = SineTable();
    const uint32_t vibStep = PhaseStep(p.vibratoHz);
    uint32_t vibPhase = 0;
    const float vibDepth = p.vibrato * kSemitoneLog;
    const int vibStart = Frames(0.18), vibRamp = Frames(0.35);
    const float maxDelay = static_cast<float>(head - 2);
    float prev = 0;
    for (int i = 0; i < n; ++i) {
      float d = baseDelay;
      if (i < bendFrames) {
        d *= bend;
        bend *= bendStep;
      }
      if (vibrato && i > vibStart) {
        const float ramp = std::min(1.0f, static_cast<float>(i - vibStart) / static_cast<float>(vibRamp));
        d *= 1.0f - vibDepth * ramp * SineAt(sine, vibPhase);
        vibPhase += vibStep;
      }
      d = std::min(d, maxDelay);
      const int di = static_cast<int>(d);
      const float fr = d - static_cast<float>(di);
      const float a = tap(i - di);
      const float x = a + (tap(i - di - 1) - a) * fr;
      y[i] = loss * ((1.0f - s) * x + s * prev);
      prev = x;
    }
  }
  // A pick takes a fraction of a millisecond to leave the string: a softer edge than a raw burst.
  FadeEdges(out.data(), n, 28, std::min(n / 3, Frames(0.03)));
}

namespace {

// One damped sinusoid A r^n sin(w n) stepped four samples at a time: y[n+k] = a[k] y[n-1] + b[k] y[n-2].
// Four outputs per step shorten the recursion's dependency chain fourfold, and the four are
// computed side by side.
struct Jump4 {
  float a[4] = {}, b[4] = {};
  float y1 = 0, y2 = 0;  // y[n-1], y[n-2]

  Jump4() = default;
  Jump4(float hz, float t60, float amp) {
    const float r = DecayPerSample(t60);
    const float w = kTwoPi * hz / static_cast<float>(kRate);
    const float c = 2.0f * r * std::cos(w), r2 = r * r;
    // y[n+k] in terms of (y[n-1], y[n-2]), by running the recursion on the coefficients.
    float curA = 1, curB = 0, prevA = 0, prevB = 1;
    for (int k = 0; k < 4; ++k) {
      const float nextA = c * curA - r2 * prevA, nextB = c * curB - r2 * prevB;
      a[k] = nextA;
      b[k] = nextB;
      prevA = curA;
      prevB = curB;
      curA = nextA;
      curB = nextB;
    }
    // The two samples before the start, so that the first output is 0.
    if (r > 0) {
      y1 = -amp * std::sin(w) / r;
      y2 = -amp * std::sin(2.0f * w) / (r * r);
    }
  }
};

// Adds four partials onto o[0, 4 * blocks).
void AddBank4(float* __restrict o, int blocks, Jump4* bank) {
  float a0[4], b0[4], a1[4], b1[4], a2[4], b2[4], a3[4], b3[4];
  for (int k = 0; k < 4; ++k) {
    a0[k] = bank[0].a[k], b0[k] = bank[0].b[k], a1[k] = bank[1].a[k], b1[k] = bank[1].b[k];
    a2[k] = bank[2].a[k], b2[k] = bank[2].b[k], a3[k] = bank[3].a[k], b3[k] = bank[3].b[k];
  }
  float u1 = bank[0].y1, u2 = bank[0].y2, v1 = bank[1].y1, v2 = bank[1].y2;
  float w1 = bank[2].y1, w2 = bank[2].y2, x1 = bank[3].y1, x2 = bank[3].y2;
  for (int j = 0; j < blocks; ++j) {
    float t[4], s[4], q[4], z[4];
    for (int k = 0; k < 4; ++k) {
      t[k] = a0[k] * u1 + b0[k] * u2;
      s[k] = a1[k] * v1 + b1[k] * v2;
      q[k] = a2[k] * w1 + b2[k] * w2;
      z[k] = a3[k] * x1 + b3[k] * x2;
    }
    for (int k = 0; k < 4; ++k) o[4 * j + k] += (t[k] + s[k]) + (q[k] + z[k]);
    u1 = t[3], u2 = t[2], v1 = s[3], v2 = s[2], w1 = q[3], w2 = q[2], x1 = z[3], x2 = z[2];
  }
}

}  // namespace

void RenderPartials(float baseHz, const Partial* partials, int count, float seconds, std::vector<float>& out) {
  const int n = std::max(1, Frames(seconds));
  const int blocks = (n + 3) / 4;
  out.assign(static_cast<size_t>(4 * blocks), 0.0f);
  Jump4 bank[4];
  int used = 0;
  auto flush = [&]() {
    for (int k = used; k < 4; ++k) bank[k] = Jump4();
    AddBank4(out.data(), blocks, bank);
    used = 0;
  };
  for (int k = 0; k < count; ++k) {
    const float hz = baseHz * partials[k].ratio;
    if (hz >= 0.45f * static_cast<float>(kRate)) continue;  // would alias
    bank[used++] = Jump4(hz, partials[k].t60, partials[k].amp);
    if (used == 4) flush();
  }
  if (used > 0) flush();
  out.resize(static_cast<size_t>(n));
  FadeEdges(out.data(), n, 0, std::min(n / 4, Frames(0.02)));
}

namespace {

// Linear attack, linear decay to the sustain level, then after the gate a quadratic release.
class Adsr {
 public:
  Adsr(float attack, float decay, float sustain, float gate, float release)
      : a_(std::max(1, Frames(attack))),
        d_(std::max(1, Frames(decay))),
        s_(sustain),
        g_(std::max(1, Frames(gate))),
        r_(std::max(1, Frames(release))),
        attackStep_(1.0f / static_cast<float>(a_)),
        decayStep_((1.0f - s_) / static_cast<float>(d_)),
        releaseStep_(1.0f / static_cast<float>(r_)),
        held_(Gated(g_ - 1)) {}
  int Length() const { return g_ + r_; }
  // Level at frame i, any order.
  float At(int i) const {
    if (i < g_) return Gated(i);
    const float t = 1.0f - static_cast<float>(i - g_) * releaseStep_;
    return t <= 0 ? 0.0f : held_ * t * t;
  }

 private:
  float Gated(int i) const {
    if (i < a_) return static_cast<float>(i) * attackStep_;
    if (i < a_ + d_) return 1.0f - static_cast<float>(i - a_) * decayStep_;
    return s_;
  }
  int a_, d_;
  float s_;
  int g_, r_;
  float attackStep_, decayStep_, releaseStep_, held_;
};

}  // namespace

void RenderLead(const LeadNote& p, std::vector<float>& out) {
  Adsr env(p.attack, p.decay, p.sustain, p.gate, p.release);
  const int n = env.Length();
  const int factor = p.halfRate ? 2 : 1;
  const float rate = static_cast<float>(kRate) / static_cast<float>(factor);
  const int m = factor == 1 ? n : n / 2 + 2;  // steps at the working rate
  std::vector<float> half;
  float* steps = nullptr;
  if (factor == 1) {
    out.resize(static_cast<size_t>(n));
    steps = out.data();
  } else {
    half.resize(static_cast<size_t>(m));
    steps = half.data();
  }
  BlepOsc osc;
  osc.phase = p.phase - std::floor(p.phase);
  OnePoleLow lp;
  lp.SetHz(p.cutoff, rate);
  const float dt0 = p.hz / rate;
  const float* sine = SineTable();
  constexpr int kBlock = 16;
  // Pitch and loudness move slowly: they are computed every 16 steps and ramped in between.
  const uint32_t vibStep = PhaseStep(5.5f) * static_cast<uint32_t>(kBlock * factor);
  uint32_t vibPhase = 0;
  const float vibDepth = p.vibrato * kSemitoneLog;
  const int vibStart = Frames(0.12) / factor, vibRamp = Frames(0.2) / factor;
  float slide = std::exp(p.slideFrom * kSemitoneLog);
  const int slideSteps = std::max(1, Frames(0.04) / factor);
  const float slideStep = std::pow(1.0f / slide, static_cast<float>(kBlock) / static_cast<float>(slideSteps));
  float e0 = env.At(0);
  for (int start = 0; start < m; start += kBlock) {
    const int len = std::min(kBlock, m - start);
    float dt = dt0;
    if (start < slideSteps && p.slideFrom != 0) {
      dt *= slide;
      slide *= slideStep;
    }
    if (vibDepth > 0 && start > vibStart) {
      const float ramp = std::min(1.0f, static_cast<float>(start - vibStart) / static_cast<float>(vibRamp));
      dt *= 1.0f + vibDepth * ramp * SineAt(sine, vibPhase);
      vibPhase += vibStep;
    }
    const float e1 = env.At((start + len) * factor);
    const float de = (e1 - e0) / static_cast<float>(len);
    float e = e0;
    float* o = steps + start;
    for (int j = 0; j < len; ++j) {
      const float tri = 4.0f * std::fabs(osc.phase - 0.5f) - 1.0f;
      const float pulse = osc.Pulse(dt, p.width);
      const float v = pulse + (tri - pulse) * p.triangle;
      o[j] = lp.Process(v) * e;
      e += de;
    }
    e0 = e1;
  }
  if (factor == 2) {
    out.resize(static_cast<size_t>(n));
    UpsampleTwice(half.data(), n, out.data());
  }
  FadeEdges(out.data(), n, 0, std::min(n / 4, Frames(0.005)));
}

void RenderBass(const BassNote& p, std::vector<float>& out) {
  Adsr env(0.003f, 0.08f, 0.8f, p.gate, p.release);
  const int n = env.Length();
  const int factor = p.halfRate ? 2 : 1;
  const float rate = static_cast<float>(kRate) / static_cast<float>(factor);
  const int m = factor == 1 ? n : n / 2 + 2;
  std::vector<float> half;
  float* steps = nullptr;
  if (factor == 1) {
    out.resize(static_cast<size_t>(n));
    steps = out.data();
  } else {
    half.resize(static_cast<size_t>(m));
    steps = half.data();
  }
  BlepOsc osc, twin;
  osc.phase = p.phase - std::floor(p.phase);
  twin.phase = osc.phase + 0.5f < 1.0f ? osc.phase + 0.5f : osc.phase - 0.5f;
  const bool detuned = p.detune > 0;
  const float dt = p.hz / rate * (detuned ? 1.0f - p.detune : 1.0f);
  const float dt2 = p.hz / rate * (1.0f + p.detune);
  const float level = detuned ? 0.6f : 1.0f;
  Svf svf;
  svf.damp = 0.55f;
  const float* sine = SineTable();
  const uint32_t subStep = PhaseStep(p.hz * 0.5f) * static_cast<uint32_t>(factor);
  uint32_t subPhase = 0;
  constexpr int kBlock = 16;
  // The filter sweep and the envelope move every 16 steps; the inner loop runs the oscillators.
  const float sweepDecay = std::pow(DecayPerSample(p.filterDecay), static_cast<float>(kBlock * factor));
  float sweep = p.envAmount;
  float e0 = env.At(0);
  for (int start = 0; start < m; start += kBlock) {
    const int len = std::min(kBlock, m - start);
    const float f = Svf::Coef(p.cutoff + sweep, rate);
    sweep = Settle(sweep * sweepDecay);
    const float e1 = env.At((start + len) * factor);
    const float de = (e1 - e0) / static_cast<float>(len);
    float e = e0;
    float* o = steps + start;
    for (int j = 0; j < len; ++j) {
      float x = osc.Saw(dt);
      if (detuned) x = level * (x + twin.Saw(dt2));
      float v = svf.Low(x, f);
      if (p.sub > 0) {
        v += p.sub * SineAt(sine, subPhase);
        subPhase += subStep;
      }
      o[j] = v * e;
      e += de;
    }
    e0 = e1;
  }
  if (factor == 2) {
    out.resize(static_cast<size_t>(n));
    UpsampleTwice(half.data(), n, out.data());
  }
  FadeEdges(out.data(), n, 0, std::min(n / 4, Frames(0.004)));
}

void RenderFlute(const FluteNote& p, std::vector<float>& out) {
  Adsr env(p.attack, 0.25f, 0.82f, p.gate, p.release);
  const int n = env.Length();
  // A soft flute has nothing above a few kilohertz: it is computed at half the rate (frame 2k of
  // the note is step k) and interpolated up.
  const int m = n / 2 + 2;
  std::vector<float> half(static_cast<size_t>(m));
  const float* sine = SineTable();
  const float* breathTable = BreathTable();
  constexpr uint32_t kBreathMask = (1u << kBreathBits) - 1;
  uint32_t breathPos = p.seed * 2654435761u;
  // The chiff: a puff of extra breath as the note speaks.
  const float chiffDecay = DecayPerSample(0.03f);  // per half-rate step: 0.06 s
  float chiff = 0.5f;
  const float step0 = static_cast<float>(PhaseStep(p.hz)) * 2.0f;
  constexpr int kBlock = 16;
  const uint32_t vibStep = PhaseStep(4.8f) * 2u * kBlock;
  uint32_t phase = 0, vibPhase = 0;
  const float vibDepth = p.vibrato * kSemitoneLog;
  const int vibStart = Frames(0.3) / 2, vibRamp = Frames(0.5) / 2;
  float slide = std::exp(p.slideFrom * kSemitoneLog);
  const int slideSteps = Frames(0.09) / 2;
  const float slideStep = std::pow(1.0f / slide, static_cast<float>(kBlock) / static_cast<float>(slideSteps));
  // Pitch and loudness move slowly: they are computed every 16 steps and the inner loop only runs
  // the oscillator, the breath and a linear envelope ramp.
  float e0 = env.At(0);
  for (int start = 0; start < m; start += kBlock) {
    const int len = std::min(kBlock, m - start);
    float mul = 1.0f;
    if (start < slideSteps && p.slideFrom != 0) {
      mul = slide;
      slide *= slideStep;
    }
    if (vibDepth > 0 && start > vibStart) {
      const float ramp = std::min(1.0f, static_cast<float>(start - vibStart) / static_cast<float>(vibRamp));
      mul *= 1.0f + vibDepth * ramp * SineAt(sine, vibPhase);
      vibPhase += vibStep;
    }
    const uint32_t step = static_cast<uint32_t>(step0 * mul);
    const float e1 = env.At(2 * (start + len));
    const float de = (e1 - e0) / static_cast<float>(len);
    const float chiffEnd = Settle(chiff * std::pow(chiffDecay, static_cast<float>(len)));
    const float dc = (chiffEnd - chiff) / static_cast<float>(len);
    float e = e0, c = chiff;
    float* o = half.data() + start;
    for (int j = 0; j < len; ++j) {
      phase += step;
      // Second and third harmonics from the fundamental by the multiple-angle identities.
      const float s1 = SineAt(sine, phase);
      const float tone = s1 + 0.22f * (1.0f - 2.0f * s1 * s1) + 0.07f * s1 * (3.0f - 4.0f * s1 * s1);
      const float breath = (p.breath + c) * breathTable[breathPos++ & kBreathMask];
      e += de;
      c += dc;
      o[j] = e * (tone * (0.85f + 0.15f * e) + breath);
    }
    e0 = e1;
    chiff = chiffEnd;
  }
  out.resize(static_cast<size_t>(n));
  UpsampleTwice(half.data(), n, out.data());
  FadeEdges(out.data(), n, 8, std::min(n / 4, Frames(0.01)));
}

void RenderPad(const float* hz, int count, float seconds, float attack, float release, std::vector<float>& out) {
  const int n = std::max(1, Frames(seconds));
  out.resize(static_cast<size_t>(n));
  // Two slightly detuned sustained sines per pitch (a slow beating chorus). A pad holds nothing
  // above a few hundred hertz, so it is computed at a quarter of the rate and interpolated up.
  constexpr int kFactor = 4;
  const int m = n / kFactor + 2;
  std::vector<float> low(static_cast<size_t>(m), 0.0f);
  // Two pitches (four oscillators) per pass: independent recursions that the CPU overlaps.
  for (int k = 0; k < count; k += 2) {
    const float f0 = hz[k] / kFactor, f1 = k + 1 < count ? hz[k + 1] / kFactor : 0.0f;
    Resonator a(f0 * 0.9977f, 1e6f, 0.5f), b(f0 * 1.0023f, 1e6f, 0.5f);
    Resonator c, d;
    if (f1 > 0) {
      c.Set(f1 * 0.9977f, 1e6f, 0.5f);
      d.Set(f1 * 1.0023f, 1e6f, 0.5f);
    }
    for (int i = 0; i < m; ++i) low[static_cast<size_t>(i)] += (a.Next() + b.Next()) + (c.Next() + d.Next());
  }
  float* o = out.data();
  const int whole = std::min(m - 1, n / kFactor);
  for (int i = 0; i < whole; ++i) {
    const float a = low[static_cast<size_t>(i)], step = (low[static_cast<size_t>(i + 1)] - a) * (1.0f / kFactor);
    for (int k = 0; k < kFactor; ++k) o[i * kFactor + k] = a + step * static_cast<float>(k);
  }
  for (int j = whole * kFactor; j < n; ++j) o[j] = low[static_cast<size_t>(j / kFactor)];
  const int a = std::min(n / 2, Frames(attack)), r = std::min(n / 2, Frames(release));
  FadeEdges(o, n, a, r);
}

}  // namespace art::audio
