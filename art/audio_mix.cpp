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

// Rings shared by the send effects: power-of-two size, one write index for all of them. They are
// spaced by a little more than their size: with a spacing of exactly 32 KiB every write of a step
// would share its low address bits, which some CPUs mistake for a dependency.
constexpr int kRing = 8192, kMask = kRing - 1, kStride = kRing + 80;

// Upsamples y (at 1/factor of the rate) by linear interpolation and adds it onto dst; `prev` carries
// the last value across calls.
template <int kFactor>
void UpsampleAdd(float* __restrict dst, const float* __restrict y, int n, float& prev) {
  float p = prev;
  for (int j = 0; j < n; ++j) {
    const float step = (y[j] - p) * (1.0f / kFactor);
    for (int k = 0; k < kFactor; ++k) dst[kFactor * j + k] += p + step * static_cast<float>(k + 1);
    p = y[j];
  }
  prev = p;
}

// Two-tap damping in a feedback path: weight of the newer sample for the wanted brightness.
float TwoTapWeight(float hz, float rate) { return std::clamp(0.5f + hz / rate, 0.5f, 1.0f); }

// Stereo ping-pong echo at half the sample rate (echoes are dark by nature): the left line is fed by
// the send and the damped right line, the right line by the left one.
void RunEcho(Mix& mix, const EchoSettings& es) {
  constexpr float kHalfRate = kRate / 2.0f;
  const int half = static_cast<int>(mix.echoSend.size());
  const int len = std::clamp(static_cast<int>(es.seconds * kHalfRate), 2, kRing - 2);
  std::vector<float> memory(static_cast<size_t>(2 * kStride), 0.0f);
  float* const ring = memory.data();
  const float d = TwoTapWeight(es.dampHz, kHalfRate), d1 = 1.0f - d, fb = es.feedback, wet = es.wet;
  const float toRoom = es.toReverb;
  float outL[64], outR[64], toVerb[64];
  float prevL = 0, prevR = 0;
  int verbPos = 0;
  for (int i = 0; i < half;) {
    int block = std::min(64, half - i);
    const int wpos = i & kMask, rpos = (i - len) & kMask, rpos1 = (i - len - 1) & kMask;
    block = std::min({block, kRing - wpos, kRing - rpos, kRing - rpos1});
    float* wl = ring + wpos;
    float* wr = ring + kStride + wpos;
    const float* rl = ring + rpos;
    const float* rr = ring + kStride + rpos;
    const float* rr1 = ring + kStride + rpos1;
    const float* in = mix.echoSend.data() + i;
    for (int j = 0; j < block; ++j) {
      const float dl = rl[j], dr = rr[j];
      wl[j] = in[j] + fb * (d * dr + d1 * rr1[j]);
      wr[j] = fb * dl;
      outL[j] = wet * dl;
      outR[j] = wet * dr;
      toVerb[j] = toRoom * wet * (dl + dr);
    }
    const int full = std::min(2 * block, mix.frames() - 2 * i);
    if (full == 2 * block) {
      UpsampleAdd<2>(mix.left.data() + 2 * i, outL, block, prevL);
      UpsampleAdd<2>(mix.right.data() + 2 * i, outR, block, prevR);
    }
    // The echoes also sound in the room: onto the quarter-rate room send, pairs averaged.
    for (int j = 0; j < block; ++j, ++verbPos) {
      const size_t q = static_cast<size_t>(verbPos >> 1);
      if (q < mix.verbSend.size()) mix.verbSend[q] += 0.5f * toVerb[j];
    }
    i += block;
  }
}

// The room at a quarter of the sample rate (a room has little energy above 5 kHz, and this is the
// most expensive stage of a long loop): two all-passes to smear the input, then a four-line
// feedback delay network with Hadamard mixing and two-tap damping in every line. The work runs in
// blocks within which no ring wraps, so every access is a plain pointer plus the step.
void RunRoom(Mix& mix, const ReverbSettings& rs) {
  constexpr float kQuarterRate = kRate / 4.0f;
  enum Ring { kAp1, kAp2, kLine0, kLine1, kLine2, kLine3, kRings };
  std::vector<float> memory(static_cast<size_t>(kRings * kStride), 0.0f);
  float* const ring = memory.data();
  static constexpr int kBase[4] = {557, 709, 863, 1031};  // ~50 to 95 ms at full size
  int len[4];
  float gain[4];
  for (int k = 0; k < 4; ++k) {
    len[k] = std::clamp(static_cast<int>(static_cast<float>(kBase[k]) * rs.size), 16, kRing - 2);
    gain[k] = 0.5f * std::pow(10.0f, -3.0f * static_cast<float>(len[k]) / (rs.rt60 * kQuarterRate));
  }
  constexpr int kAp1Len = 61, kAp2Len = 173;
  constexpr float kApGain = 0.6f;
  const float d = TwoTapWeight(rs.dampHz, kQuarterRate), d1 = 1.0f - d, wet = rs.wet;
  const float g0 = gain[0], g1 = gain[1], g2 = gain[2], g3 = gain[3];
  const int quarter = static_cast<int>(mix.verbSend.size());
  const int pre = static_cast<int>(rs.predelayMs * 0.001f * kQuarterRate);

  struct Read {
    int ring, delay;
  };
  const Read reads[] = {{kAp1, kAp1Len},       {kAp2, kAp2Len},       {kLine0, len[0]},      {kLine1, len[1]},
                        {kLine2, len[2]},      {kLine3, len[3]},      {kLine0, len[0] + 1},  {kLine1, len[1] + 1},
                        {kLine2, len[2] + 1},  {kLine3, len[3] + 1}};
  constexpr int kReads = sizeof(reads) / sizeof(reads[0]);
  float outL[64], outR[64];
  float prevL = 0, prevR = 0;
  const float* send = mix.verbSend.data();
  for (int i = 0; i < quarter;) {
    int block = std::min(64, quarter - i);
    const int wpos = i & kMask;
    block = std::min(block, kRing - wpos);
    const float* rp[kReads];
    for (int k = 0; k < kReads; ++k) {
      const int pos = (i - reads[k].delay) & kMask;
      block = std::min(block, kRing - pos);
      rp[k] = ring + reads[k].ring * kStride + pos;
    }
    float* const wp = ring + wpos;  // ring k is at wp + k * kStride
    const float *a1 = rp[0], *a2 = rp[1];
    const float *o0 = rp[2], *o1 = rp[3], *o2 = rp[4], *o3 = rp[5];
    const float *q0 = rp[6], *q1 = rp[7], *q2 = rp[8], *q3 = rp[9];
    for (int j = 0; j < block; ++j) {
      const int src = i + j - pre;
      const float x0 = src >= 0 ? send[src] : 0.0f;
      const float y1 = a1[j] - kApGain * x0;
      wp[kAp1 * kStride + j] = x0 + kApGain * y1;
      const float x = a2[j] - kApGain * y1;
      wp[kAp2 * kStride + j] = y1 + kApGain * x;

      const float v0 = g0 * (d * o0[j] + d1 * q0[j]);
      const float v1 = g1 * (d * o1[j] + d1 * q1[j]);
      const float v2 = g2 * (d * o2[j] + d1 * q2[j]);
      const float v3 = g3 * (d * o3[j] + d1 * q3[j]);
      // Hadamard mixing keeps the network lossless apart from the line gains.
      const float s01 = v0 + v1, d01 = v0 - v1, s23 = v2 + v3, d23 = v2 - v3;
      wp[kLine0 * kStride + j] = x + (s01 + s23);
      wp[kLine1 * kStride + j] = x + (d01 + d23);
      wp[kLine2 * kStride + j] = (s01 - s23) - x;
      wp[kLine3 * kStride + j] = (d01 - d23) - x;
      outL[j] = wet * (o0[j] + o2[j]);
      outR[j] = wet * (o1[j] + o3[j]);
    }
    if (4 * (i + block) <= mix.frames()) {
      UpsampleAdd<4>(mix.left.data() + 4 * i, outL, block, prevL);
      UpsampleAdd<4>(mix.right.data() + 4 * i, outR, block, prevR);
    }
    i += block;
  }
}

void RunSends(Mix& mix, const MasterSettings& s) {
  if (s.echo) RunEcho(mix, s.delay);
  if (s.reverb) RunRoom(mix, s.room);
}

// Rounds to the nearest integer through an offset that keeps the value positive, so truncation
// is rounding; branch-free, so it vectorises.
inline int16_t Round16(float v) { return static_cast<int16_t>(static_cast<int>(v + 32768.5f) - 32768); }

}  // namespace

Mix::Mix(int frames)
    : left(static_cast<size_t>(std::max(frames, 1)), 0.0f),
      right(left.size(), 0.0f),
      verbSend(left.size() / 4, 0.0f),
      echoSend(left.size() / 2, 0.0f) {}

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

// Adds a full-rate signal onto a send at 1/kFactor of the rate: each group of kFactor frames lands
// as its mean. Frames past the end of the send are dropped.
template <int kFactor>
void AddDecimated(std::vector<float>& send, const float* __restrict src, int start, int n, float g) {
  const float gk = g / kFactor;
  float* __restrict out = send.data();
  const int size = static_cast<int>(send.size());
  int i = 0;
  // Leading frames up to a group boundary.
  for (; i < n && (start + i) % kFactor != 0; ++i) {
    const int q = (start + i) / kFactor;
    if (q < size) out[q] += gk * src[i];
  }
  const int first = (start + i) / kFactor;
  const int groups = std::min((n - i) / kFactor, size - first);
  const float* __restrict s = src + i;
  float* __restrict h = out + first;
  for (int k = 0; k < groups; ++k) {
    float sum = 0;
    for (int m = 0; m < kFactor; ++m) sum += s[kFactor * k + m];
    h[k] += gk * sum;
  }
  for (i += groups * kFactor; i < n; ++i) {
    const int q = (start + i) / kFactor;
    if (q < size) out[q] += gk * src[i];
  }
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
  if (verb > 0) AddDecimated<4>(verbSend, src + from, start + from, count, gain * verb);
  if (echo > 0) AddDecimated<2>(echoSend, src + from, start + from, count, gain * echo);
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
