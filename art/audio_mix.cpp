// Mix bus and master stage: echo and room sends, DC removal, loop folding, soft limiting, 16-bit output.
#include "art/audio_mix.h"

#include <algorithm>
#include <cmath>

#include "art/audio_dsp.h"

namespace art::audio {

namespace {

// Keeps every clip a hair under -1 dBFS whatever goes in.
constexpr float kCeiling = 0.8854f;  // -1.06 dBFS
constexpr float kKnee = 0.62f;

float SoftLimit(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  const float y = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
  return x < 0 ? -y : y;
}

// Echo and room run at half the sample rate on the half-rate sends: both are dark by nature, and
// they are the most expensive stage of a long loop. The state lives in locals so that it stays in
// registers: ping-pong echo with a darkening feedback path, two all-passes to smear the input,
// then a four-line feedback delay network with Hadamard mixing and damping in every line.
void RunSends(Mix& mix, const MasterSettings& s) {
  if (!s.echo && !s.reverb) return;
  constexpr float kHalfRate = kRate / 2.0f;
  const int half = mix.frames() / 2;
  float* l = mix.left.data();
  float* r = mix.right.data();

  // Echo.
  const EchoSettings& es = s.delay;
  const int elen = std::max(1, static_cast<int>(es.seconds * kHalfRate));
  // Room.
  const ReverbSettings& rs = s.room;
  static constexpr int kBase[4] = {1013, 1291, 1571, 1867};
  int len[4];
  float gain[4];
  for (int k = 0; k < 4; ++k) {
    len[k] = std::max(32, static_cast<int>(static_cast<float>(kBase[k]) * rs.size));
    gain[k] = std::pow(10.0f, -3.0f * static_cast<float>(len[k]) / (rs.rt60 * kHalfRate));
  }
  constexpr int kAp1 = 113, kAp2 = 337;
  std::vector<float> memory(static_cast<size_t>(2 * elen + len[0] + len[1] + len[2] + len[3] + kAp1 + kAp2), 0.0f);
  float* echoL = memory.data();
  float* echoR = echoL + elen;
  float* line0 = echoR + elen;
  float* line1 = line0 + len[0];
  float* line2 = line1 + len[1];
  float* line3 = line2 + len[2];
  float* ap1 = line3 + len[3];
  float* ap2 = ap1 + kAp1;

  const float echoDamp = 1.0f - std::exp(-kTwoPi * es.dampHz / kHalfRate);
  const float roomDamp = 1.0f - std::exp(-kTwoPi * rs.dampHz / kHalfRate);
  const float echoKeep = 1.0f - echoDamp, roomKeep = 1.0f - roomDamp;
  const float fb = es.feedback, echoWet = s.echo ? es.wet : 0.0f, toRoom = es.toReverb;
  const float roomWet = s.reverb ? rs.wet : 0.0f;
  const float g0 = gain[0], g1 = gain[1], g2 = gain[2], g3 = gain[3];
  const int pre = static_cast<int>(rs.predelayMs * 0.001f * kHalfRate);
  const float* verbIn = mix.verbSend.data();
  const float* echoIn = mix.echoSend.data();
  constexpr float kApGain = 0.6f;
  int ep = 0, p0 = 0, p1 = 0, p2 = 0, p3 = 0, a1 = 0, a2 = 0;
  float elp = 0, lp0 = 0, lp1 = 0, lp2 = 0, lp3 = 0;
  float prevL = 0, prevR = 0;
  for (int i = 0; i < half; ++i) {
    const float dl = echoL[ep], dr = echoR[ep];
    elp = echoKeep * elp + echoDamp * dr;
    echoL[ep] = echoIn[i] + fb * elp;
    echoR[ep] = fb * dl;
    if (++ep == elen) ep = 0;
    const float el = echoWet * dl, er = echoWet * dr;

    float x = (i >= pre ? verbIn[i - pre] : 0.0f) + toRoom * (el + er);
    const float v1 = ap1[a1];
    const float y1 = v1 - kApGain * x;
    ap1[a1] = x + kApGain * y1;
    if (++a1 == kAp1) a1 = 0;
    const float v2 = ap2[a2];
    x = v2 - kApGain * y1;
    ap2[a2] = y1 + kApGain * x;
    if (++a2 == kAp2) a2 = 0;

    const float o0 = line0[p0], o1 = line1[p1], o2 = line2[p2], o3 = line3[p3];
    // One-pole damping written as keep*state + take*input: a shorter dependency chain.
    lp0 = roomKeep * lp0 + roomDamp * o0;
    lp1 = roomKeep * lp1 + roomDamp * o1;
    lp2 = roomKeep * lp2 + roomDamp * o2;
    lp3 = roomKeep * lp3 + roomDamp * o3;
    const float w0 = g0 * lp0, w1 = g1 * lp1, w2 = g2 * lp2, w3 = g3 * lp3;
    line0[p0] = x + 0.5f * (w0 + w1 + w2 + w3);
    line1[p1] = x + 0.5f * (w0 - w1 + w2 - w3);
    line2[p2] = -x + 0.5f * (w0 + w1 - w2 - w3);
    line3[p3] = -x + 0.5f * (w0 - w1 - w2 + w3);
    if (++p0 == len[0]) p0 = 0;
    if (++p1 == len[1]) p1 = 0;
    if (++p2 == len[2]) p2 = 0;
    if (++p3 == len[3]) p3 = 0;

    const float yl = el + roomWet * (o0 + o2);
    const float yr = er + roomWet * (o1 + o3);
    // Linear interpolation back to the full rate.
    l[2 * i] += 0.5f * (prevL + yl);
    r[2 * i] += 0.5f * (prevR + yr);
    l[2 * i + 1] += yl;
    r[2 * i + 1] += yr;
    prevL = yl;
    prevR = yr;
  }
}

// Rounds to the nearest integer through an offset that keeps the value positive, so truncation
// is rounding; branch-free, so it vectorises.
inline int16_t Round16(float v) { return static_cast<int16_t>(static_cast<int>(v + 32768.5f) - 32768); }

}  // namespace

Mix::Mix(int frames)
    : left(static_cast<size_t>(std::max(frames, 1)), 0.0f),
      right(left.size(), 0.0f),
      verbSend(left.size() / 2 + 1, 0.0f),
      echoSend(verbSend.size(), 0.0f) {}

namespace {

// dst[i] += g * src[i]. Written four at a time with restrict-qualified pointers so that compilers
// turn it into vector instructions at the default optimisation level: mixing is the inner loop of
// every clip.
void AddScaled(float* __restrict dst, const float* __restrict src, int n, float g) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    dst[i] += g * src[i];
    dst[i + 1] += g * src[i + 1];
    dst[i + 2] += g * src[i + 2];
    dst[i + 3] += g * src[i + 3];
  }
  for (; i < n; ++i) dst[i] += g * src[i];
}

// Adds a full-rate signal onto a half-rate send: each pair of samples lands as their mean.
void AddHalfRate(float* __restrict half, const float* __restrict src, int start, int n, float g) {
  int i = 0;
  if (start & 1) {
    half[start >> 1] += 0.5f * g * src[0];
    i = 1;
  }
  float* __restrict h = half + ((start + i) >> 1);
  const float* __restrict s = src + i;
  const float g2 = 0.5f * g;
  const int pairs = (n - i) / 2;
  int k = 0;
  for (; k + 4 <= pairs; k += 4) {
    h[k] += g2 * (s[2 * k] + s[2 * k + 1]);
    h[k + 1] += g2 * (s[2 * k + 2] + s[2 * k + 3]);
    h[k + 2] += g2 * (s[2 * k + 4] + s[2 * k + 5]);
    h[k + 3] += g2 * (s[2 * k + 6] + s[2 * k + 7]);
  }
  for (; k < pairs; ++k) h[k] += g2 * (s[2 * k] + s[2 * k + 1]);
  if (i + 2 * pairs < n) h[pairs] += g2 * s[2 * pairs];
}

}  // namespace

void Mix::Add(const float* src, int n, int start, float gain, float pan, float verb, float echo) {
  int from = 0;
  if (start < 0) from = -start;
  const int end = std::min(n, frames() - start);
  if (from >= end) return;
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * (kPi / 4.0f);
  const float gl = gain * std::cos(angle) * 1.41421356f, gr = gain * std::sin(angle) * 1.41421356f;
  const int count = end - from;
  AddScaled(left.data() + start + from, src + from, count, gl);
  AddScaled(right.data() + start + from, src + from, count, gr);
  if (verb > 0) AddHalfRate(verbSend.data(), src + from, start + from, count, gain * verb);
  if (echo > 0) AddHalfRate(echoSend.data(), src + from, start + from, count, gain * echo);
}

Pcm Master(Mix& mix, const MasterSettings& s) {
  RunSends(mix, s);
  const int total = mix.frames();
  float* l = mix.left.data();
  float* r = mix.right.data();

  int frames = total;
  if (s.loopFrames > 0 && s.loopFrames < total) {
    // The rendered tail (notes and room still ringing past the end) belongs to the start of the next
    // pass: adding it there makes the loop exactly the steady state of playing it forever.
    frames = s.loopFrames;
    FadeEdges(l, total, 0, Frames(0.05));
    FadeEdges(r, total, 0, Frames(0.05));
    for (int from = frames; from < total; from += frames) {
      const int n = std::min(frames, total - from);
      AddScaled(l, l + from, n, 1.0f);
      AddScaled(r, r + from, n, 1.0f);
    }
  }
  // Statistics per block of frames: the mean (every voice is zero-mean, so this only removes
  // rounding drift; unlike a high-pass it leaves the loop seam untouched), and the extremes, so that
  // the limiter later visits only the few blocks loud enough to need it.
  constexpr int kBlock = 256;
  const int blocks = (frames + kBlock - 1) / kBlock;
  std::vector<float> blockMax(static_cast<size_t>(blocks)), blockMin(static_cast<size_t>(blocks));
  double sum = 0;
  for (int b = 0; b < blocks; ++b) {
    const int from = b * kBlock, to = std::min(frames, from + kBlock);
    float s4[4] = {0, 0, 0, 0}, hi[4] = {-1e30f, -1e30f, -1e30f, -1e30f}, lo[4] = {1e30f, 1e30f, 1e30f, 1e30f};
    int i = from;
    for (; i + 2 <= to; i += 2) {
      const float v[4] = {l[i], r[i], l[i + 1], r[i + 1]};
      for (int k = 0; k < 4; ++k) {
        s4[k] += v[k];
        hi[k] = hi[k] > v[k] ? hi[k] : v[k];
        lo[k] = lo[k] < v[k] ? lo[k] : v[k];
      }
    }
    for (; i < to; ++i) {
      s4[0] += l[i] + r[i];
      hi[0] = std::max(hi[0], std::max(l[i], r[i]));
      lo[0] = std::min(lo[0], std::min(l[i], r[i]));
    }
    sum += static_cast<double>((s4[0] + s4[1]) + (s4[2] + s4[3]));
    blockMax[static_cast<size_t>(b)] = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));
    blockMin[static_cast<size_t>(b)] = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
  }
  float mean = static_cast<float>(sum / (2.0 * frames));
  float peak = 0;
  for (int b = 0; b < blocks; ++b) {
    peak = std::max(peak, std::max(blockMax[static_cast<size_t>(b)] - mean, mean - blockMin[static_cast<size_t>(b)]));
  }
  if (s.loopFrames <= 0) {
    for (int i = 0; i < frames; ++i) {
      l[i] -= mean;
      r[i] -= mean;
    }
    mean = 0;
    FadeEdges(l, frames, s.fadeInFrames, s.fadeOutFrames);
    FadeEdges(r, frames, s.fadeInFrames, s.fadeOutFrames);
  }
  const float gain = peak > 0 ? s.level / peak : 0.0f;
  if (gain > 0) {
    const float knee = kKnee / gain;
    for (int b = 0; b < blocks; ++b) {
      const float loud = std::max(blockMax[static_cast<size_t>(b)] - mean, mean - blockMin[static_cast<size_t>(b)]);
      if (loud <= knee) continue;
      const int from = b * kBlock, to = std::min(frames, from + kBlock);
      for (int i = from; i < to; ++i) {
        l[i] = mean + SoftLimit((l[i] - mean) * gain) / gain;
        r[i] = mean + SoftLimit((r[i] - mean) * gain) / gain;
      }
    }
  }

  Pcm pcm;
  pcm.loop = s.loopFrames > 0;
  pcm.samples.resize(static_cast<size_t>(frames) * 2);
  int16_t* __restrict out = pcm.samples.data();
  const float scale = gain * 32767.0f;
  for (int i = 0; i < frames; ++i) {
    out[2 * i] = Round16((l[i] - mean) * scale);
    out[2 * i + 1] = Round16((r[i] - mean) * scale);
  }
  return pcm;
}

}  // namespace art::audio
