// Mix bus and master stage: echo and room sends, loop folding, fades, soft limiting, 16-bit output.
//
// The bus is a ring of frames. A clip held whole (every effect) fits in it and is normalised at the
// end; a long piece of music streams through it: once a voice starts at frame f, nothing before f can
// change any more, so that stretch is run through the sends, mastered and written out, and its part
// of the ring is reused. The working set stays in the CPU's cache and a 40-second loop needs a few
// megabytes instead of tens.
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

// Rounds to the nearest integer through an offset that keeps the value positive, so truncation
// is rounding.
inline int16_t Round16(float v) {
  return static_cast<int16_t>(static_cast<int>(v + 32768.5f) - 32768);
}

inline int16_t ToPcm(float x) {
  return Round16((std::fabs(x) > kKnee ? SoftLimit(x) : x) * 32767.0f);
}

// Raised-cosine fade weight, 0 at i = 0 and 1 at i = len.
float FadeWeight(int i, int len) {
  const float s = std::sin(0.5f * kPi * static_cast<float>(i) / static_cast<float>(len));
  return s * s;
}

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

// Upsamples y (at a quarter of the rate) by linear interpolation and adds it onto dst; `prev`
// carries the last value across calls.
void UpsampleAdd4(float* __restrict dst, const float* __restrict y, int n, float& prev) {
  float p = prev;
  for (int j = 0; j < n; ++j) {
    const float step = (y[j] - p) * 0.25f;
    for (int k = 0; k < 4; ++k) dst[4 * j + k] += p + step * static_cast<float>(k + 1);
    p = y[j];
  }
  prev = p;
}

// Delay rings of the send effects: power-of-two size, one write index for all of them; long enough
// for an echo of 0.7 s, or (without an echo) for the room alone, which keeps short clips light. Rings
// are spaced by a little more than their size: with a spacing of exactly 32 KiB every write of a
// step would share its low address bits, which some CPUs mistake for a dependency.
constexpr int kEchoRing = 8192, kRoomRing = 2048;
constexpr int StrideOf(int ring) {
  return ring + 80;
}
// Steps per block. Echo and network lines are at least this long, so their reads never see the
// block's own writes; the short all-passes and pre-delay do, which the step-by-step loop allows.
constexpr int kBlock = 64;

// Two-tap damping in a feedback path: weight of the newer sample for the wanted brightness.
float TwoTapWeight(float hz, float rate) {
  return std::clamp(0.5f + hz / rate, 0.5f, 1.0f);
}

}  // namespace

// The send effects, both at a quarter of the sample rate (a room has little energy above 5 kHz and
// the echo repeats are darkened anyway): a ping-pong echo whose repeats also sound in the room, and
// the room itself — pre-delay, two all-passes to smear the input, then a four-line feedback delay
// network with Hadamard mixing and two-tap damping in every line. The delay lines persist between
// flushes. Work runs in blocks within which no ring wraps, so every access is a pointer plus the step.
struct Mix::Sends {
  enum Ring { kPre, kAp1, kAp2, kLine0, kLine1, kLine2, kLine3, kEchoL, kEchoR, kRings };

  explicit Sends(const MasterSettings& s)
      : settings(s),
        ringSize(s.echo ? kEchoRing : kRoomRing),
        ring(s.reverb || s.echo ? static_cast<size_t>(kRings * StrideOf(ringSize)) : 0, 0.0f) {
    constexpr float kQuarterRate = kRate / 4.0f;
    const int longest = ringSize - 2;
    echoLen = std::clamp(static_cast<int>(s.delay.seconds * kQuarterRate), kBlock, longest);
    echoDamp = TwoTapWeight(s.delay.dampHz, kQuarterRate);
    static constexpr int kBase[4] = {557, 709, 863, 1031};  // 50 to 95 ms at full size
    for (int k = 0; k < 4; ++k) {
      len[k] = std::clamp(static_cast<int>(static_cast<float>(kBase[k]) * s.room.size), kBlock, longest);
      gain[k] = 0.5f * std::pow(10.0f, -3.0f * static_cast<float>(len[k]) / (s.room.rt60 * kQuarterRate));
    }
    roomDamp = TwoTapWeight(s.room.dampHz, kQuarterRate);
    predelay = std::clamp(static_cast<int>(s.room.predelayMs * 0.001f * kQuarterRate), 0, longest);
  }

  // Quarter-rate frames [from, to) of both sends; the result goes onto the bus.
  void Run(Mix& mix, int from, int to) {
    if (settings.echo) {
      Run<true, kEchoRing>(mix, from, to);
    } else if (settings.reverb) {
      Run<false, kRoomRing>(mix, from, to);
    }
  }

  template <bool kEcho, int kRing>
  void Run(Mix& mix, int from, int to) {
    constexpr int kRingMask = kRing - 1, kStride = StrideOf(kRing);
    constexpr int kAp1Len = 61, kAp2Len = 173;
    constexpr float kApGain = 0.6f;
    const float d = roomDamp, d1 = 1.0f - d, wet = settings.reverb ? settings.room.wet : 0.0f;
    const float g0 = gain[0], g1 = gain[1], g2 = gain[2], g3 = gain[3];
    const EchoSettings& es = settings.delay;
    const float ed = echoDamp, ed1 = 1.0f - echoDamp, fb = es.feedback, echoWet = es.wet;
    const float toRoom = es.toReverb;
    struct Read {
      int ring, delay;
    };
    const Read reads[] = {{kPre, predelay},     {kAp1, kAp1Len},      {kAp2, kAp2Len},      {kLine0, len[0]},
                          {kLine1, len[1]},     {kLine2, len[2]},     {kLine3, len[3]},     {kLine0, len[0] + 1},
                          {kLine1, len[1] + 1}, {kLine2, len[2] + 1}, {kLine3, len[3] + 1}, {kEchoL, echoLen},
                          {kEchoR, echoLen},    {kEchoR, echoLen + 1}};
    constexpr int kReads = sizeof(reads) / sizeof(reads[0]);
    float* const base = ring.data();
    float outL[kBlock], outR[kBlock];
    for (int i = from; i < to;) {
      int block = std::min(kBlock, to - i);
      const int wpos = i & kRingMask;
      block = std::min(block, kRing - wpos);
      const float* rp[kReads];
      for (int k = 0; k < kReads; ++k) {
        const int pos = (i - reads[k].delay) & kRingMask;
        block = std::min(block, kRing - pos);
        rp[k] = base + reads[k].ring * kStride + pos;
      }
      float* const wp = base + wpos;  // ring k is at wp + k * kStride
      // The sends are full-rate: each step takes the mean of its four frames. Blocks never straddle
      // a multiple of kRing quarter frames, and the window is a multiple of that.
      const float* send = mix.verbSend_.data() + ((4 * i) & mix.mask_);
      const float* echoIn = kEcho ? mix.echoSend_.data() + ((4 * i) & mix.mask_) : nullptr;
      const float *pre = rp[0], *a1 = rp[1], *a2 = rp[2];
      const float *o0 = rp[3], *o1 = rp[4], *o2 = rp[5], *o3 = rp[6];
      const float *q0 = rp[7], *q1 = rp[8], *q2 = rp[9], *q3 = rp[10];
      const float *eL = rp[11], *eR = rp[12], *eR1 = rp[13];
      for (int j = 0; j < block; ++j) {
        float el = 0, er = 0;
        if (kEcho) {
          const float dl = eL[j], dr = eR[j];
          const float in = 0.25f * ((echoIn[4 * j] + echoIn[4 * j + 1]) + (echoIn[4 * j + 2] + echoIn[4 * j + 3]));
          wp[kEchoL * kStride + j] = in + fb * (ed * dr + ed1 * eR1[j]);
          wp[kEchoR * kStride + j] = fb * dl;
          el = echoWet * dl;
          er = echoWet * dr;
        }
        const float in = 0.25f * ((send[4 * j] + send[4 * j + 1]) + (send[4 * j + 2] + send[4 * j + 3]));
        wp[kPre * kStride + j] = in;
        const float x0 = (predelay > 0 ? pre[j] : in) + toRoom * (el + er);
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
        outL[j] = el + wet * (o0[j] + o2[j]);
        outR[j] = er + wet * (o1[j] + o3[j]);
      }
      const int at = (4 * i) & mix.mask_;
      UpsampleAdd4(mix.left_.data() + at, outL, block, prevL);
      UpsampleAdd4(mix.right_.data() + at, outR, block, prevR);
      i += block;
    }
  }

  MasterSettings settings;
  int ringSize;
  std::vector<float> ring;
  int echoLen = kBlock, predelay = 0;
  int len[4] = {};
  float gain[4] = {};
  float echoDamp = 1, roomDamp = 1;
  float prevL = 0, prevR = 0;
};

namespace {

// A loop's tail folds back onto its start once, so a tail is never longer than the loop itself.
int Length(int frames, int loop) {
  return std::max(1, loop > 0 ? std::min(frames, 2 * loop) : frames);
}

}  // namespace

Mix::Mix(int frames, const MasterSettings& settings)
    : s_(settings),
      total_(Length(frames, settings.loopFrames)),
      padded_((total_ + 3) & ~3),
      streamed_(settings.gain > 0),
      sends_(std::make_unique<Sends>(settings)) {
  // A streamed clip runs through a ring of about three seconds (a power of two, so positions wrap with
  // a mask); a clip held whole gets a buffer just long enough and never wraps. Either way the length
  // is a multiple of four delay rings, so that blocks of the quarter-rate sends never straddle it.
  const int unit = 4 * sends_->ringSize;
  if (streamed_) {
    int window = unit;
    while (window < (1 << 17)) window *= 2;
    window_ = window;
    mask_ = window - 1;
  } else {
    window_ = (padded_ + unit - 1) / unit * unit;
    mask_ = ~0;
  }
  left_.assign(static_cast<size_t>(window_), 0.0f);
  right_.assign(left_.size(), 0.0f);
  if (s_.echo) echoSend_.assign(left_.size(), 0.0f);
  if (s_.reverb || s_.echo) verbSend_.assign(left_.size(), 0.0f);
  gain_ = s_.gain;
  const bool loop = s_.loopFrames > 0 && s_.loopFrames < total_;
  if (!loop) s_.loopFrames = 0;
  pcm_.loop = settings.loopFrames > 0;
  pcm_.samples.resize(static_cast<size_t>(loop ? s_.loopFrames : total_) * 2);
  if (loop) {
    headLeft_.assign(static_cast<size_t>(total_ - s_.loopFrames), 0.0f);
    headRight_.assign(headLeft_.size(), 0.0f);
  }
}

Mix::~Mix() = default;

void Mix::Add(const float* src, int n, int start, float gain, float pan, float verb, float echo) {
  if (start < flushed_) {
    // Already written out: a voice added out of order loses its beginning.
    src += flushed_ - start;
    n -= flushed_ - start;
    start = flushed_;
  }
  n = std::min(n, total_ - start);
  if (n <= 0) return;
  if (start + n > flushed_ + window_) Flush(start & ~3);
  n = std::min(n, flushed_ + window_ - start);
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * (kPi / 4.0f);
  const float gl = gain * std::cos(angle) * 1.41421356f, gr = gain * std::sin(angle) * 1.41421356f;
  // Split where the ring wraps; the sends' rings wrap at the same frames.
  const int first = std::min(n, window_ - (start & mask_));
  AddSpan(src, first, start, gl, gr, gain * verb, gain * echo);
  if (first < n) AddSpan(src + first, n - first, start + first, gl, gr, gain * verb, gain * echo);
}

void Mix::AddSpan(const float* src, int n, int start, float gl, float gr, float verb, float echo) {
  const int at = start & mask_;
  AddScaled(left_.data() + at, src, n, gl);
  AddScaled(right_.data() + at, src, n, gr);
  if (verb > 0 && s_.reverb) AddScaled(verbSend_.data() + at, src, n, verb);
  if (echo > 0 && s_.echo) AddScaled(echoSend_.data() + at, src, n, echo);
}

void Mix::Flush(int upTo) {
  upTo = std::min(upTo, padded_);
  while (flushed_ < upTo) {
    const int to = std::min(upTo, flushed_ + window_);
    Process(flushed_, to);
    flushed_ = to;
  }
}

void Mix::Process(int from, int to) {
  sends_->Run(*this, from / 4, to / 4);
  if (!streamed_) {
    // Held whole: this is the only pass, so the peak of everything is known here.
    float peak = 0;
    for (int f = from; f < to; ++f) {
      peak = std::max(peak, std::max(std::fabs(left_[static_cast<size_t>(f & mask_)]),
                                     std::fabs(right_[static_cast<size_t>(f & mask_)])));
    }
    gain_ = peak > 0 ? s_.level / peak : 0.0f;
    if (s_.loudness && peak > 0) {
      LoudnessMeter meter;
      for (int f = from; f < std::min(to, total_); ++f)
        meter.Add(left_[static_cast<size_t>(f)], right_[static_cast<size_t>(f)]);
      gain_ = DbGain(*s_.loudness - static_cast<float>(meter.Lufs()));
    }
  }
  Emit(from, std::min(to, total_));
  if (to >= padded_) return;  // the last stretch: nothing follows
  // Free this stretch of the ring for the frames that follow (in two pieces where it wraps).
  for (int f = from; f < to;) {
    const int at = f & mask_, n = std::min(to - f, window_ - at);
    std::fill_n(left_.begin() + at, n, 0.0f);
    std::fill_n(right_.begin() + at, n, 0.0f);
    if (!echoSend_.empty()) std::fill_n(echoSend_.begin() + at, n, 0.0f);
    if (!verbSend_.empty()) std::fill_n(verbSend_.begin() + at, n, 0.0f);
    f += n;
  }
}

void Mix::Emit(int from, int to) {
  const int loop = s_.loopFrames;
  const int head = static_cast<int>(headLeft_.size());
  // Fades: one-shots at both ends; a loop only at the very end of its tail, which lands in the
  // middle of the start once folded and must not step there.
  const int fadeIn = loop > 0 ? 0 : std::min(s_.fadeInFrames, total_);
  const int fadeOut = loop > 0 ? std::min(Frames(0.05), total_) : std::min(s_.fadeOutFrames, total_);
  const int plainFrom = fadeIn, plainTo = total_ - fadeOut;
  int16_t* out = pcm_.samples.data();
  for (int f = from; f < to;) {
    // A run of frames that is contiguous in the ring and needs the same treatment.
    int end = std::min(to, f - (f & mask_) + window_);
    const bool folded = loop > 0 && (f < head || f >= loop);
    const bool plain = !folded && f >= plainFrom && f < plainTo;
    if (loop > 0) end = f < head ? std::min(end, head) : (f < loop ? std::min(end, loop) : end);
    if (plain) end = std::min(end, plainTo);
    if (!plain && !folded) end = f < plainFrom ? std::min(end, plainFrom) : end;
    const float* l = left_.data() + (f & mask_);
    const float* r = right_.data() + (f & mask_);
    const int n = end - f;
    if (plain) {
      const float g = gain_, scale = gain_ * 32767.0f, quiet = gain_ > 0 ? kKnee / gain_ : 0.0f;
      int16_t* o = out + 2 * f;
      int i = 0;
      for (; i + 8 <= n; i += 8) {
        // Almost everything is below the limiter's knee: then it is a plain scale and round.
        float loud = 0;
        for (int k = 0; k < 8; ++k) loud = std::max(loud, std::max(std::fabs(l[i + k]), std::fabs(r[i + k])));
        if (loud <= quiet) {
          float t[16];
          for (int k = 0; k < 8; ++k) {
            t[2 * k] = l[i + k] * scale;
            t[2 * k + 1] = r[i + k] * scale;
          }
          for (int k = 0; k < 16; ++k) o[2 * i + k] = Round16(t[k]);
        } else {
          for (int k = 0; k < 8; ++k) {
            o[2 * (i + k)] = ToPcm(l[i + k] * g);
            o[2 * (i + k) + 1] = ToPcm(r[i + k] * g);
          }
        }
      }
      for (; i < n; ++i) {
        o[2 * i] = ToPcm(l[i] * g);
        o[2 * i + 1] = ToPcm(r[i] * g);
      }
    } else {
      for (int i = 0; i < n; ++i) {
        const int frame = f + i;
        float g = gain_;
        if (frame < fadeIn) g *= FadeWeight(frame, fadeIn);
        if (frame >= plainTo) g *= FadeWeight(total_ - 1 - frame, fadeOut);
        if (folded) {
          // The tail past the loop's end is what plays over the start when the loop comes round.
          const size_t h = static_cast<size_t>(frame < head ? frame : frame - loop);
          headLeft_[h] += l[i] * g;
          headRight_[h] += r[i] * g;
        } else {
          out[2 * frame] = ToPcm(l[i] * g);
          out[2 * frame + 1] = ToPcm(r[i] * g);
        }
      }
    }
    f = end;
  }
}

Pcm Mix::Finish() {
  Flush(padded_);
  int16_t* out = pcm_.samples.data();
  for (size_t h = 0; h < headLeft_.size(); ++h) {
    out[2 * h] = ToPcm(headLeft_[h]);
    out[2 * h + 1] = ToPcm(headRight_[h]);
  }
  return std::move(pcm_);
}

}  // namespace art::audio

namespace art {

double Loudness(const Pcm& pcm) {
  audio::LoudnessMeter meter;
  const size_t step = pcm.channels == 2 ? 2 : 1;
  for (size_t i = 0; i + step - 1 < pcm.samples.size(); i += step)
    meter.Add(pcm.samples[i] / 32768.0f, pcm.samples[i + step - 1] / 32768.0f);
  return meter.Lufs();
}

}  // namespace art
