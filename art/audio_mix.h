// The mix bus of one clip and its master stage: effect sends, loop folding, limiter, 16-bit output.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "art/audio.h"

namespace art::audio {

struct ReverbSettings {
  float rt60 = 2.0f;       // seconds to fall by 60 dB
  float dampHz = 5000.0f;  // high frequencies die faster, like a real room
  float size = 1.0f;       // scales the delay lines
  float predelayMs = 18.0f;
  float wet = 0.3f;
};

struct EchoSettings {
  float seconds = 0.3f;  // ping-pong: left after one delay, right after two
  float feedback = 0.35f;
  float dampHz = 3500.0f;
  float wet = 0.5f;
  float toReverb = 0.3f;  // echoes also feed the room
};

struct MasterSettings {
  int loopFrames = 0;  // > 0: a music loop of this length; everything past it wraps onto the start
  // Level: either the clip is held whole and its peak normalised to `level` going into the soft
  // limiter, or (gain > 0) it is streamed through a short window at this fixed gain. Long music is
  // streamed: its voices must then be added in order of their start.
  float level = 0.9f;
  float gain = 0.0f;
  // Held clips only: instead of the peak, the loudness (LUFS, see LoudnessMeter) is brought to this,
  // so that variants of one sound are equally loud whatever their shape; peaks it pushes past the
  // knee are rounded off by the soft limiter.
  std::optional<float> loudness;
  bool reverb = false;
  ReverbSettings room;
  bool echo = false;
  EchoSettings delay;
  int fadeInFrames = 66;  // one-shots only
  int fadeOutFrames = 441;
};

// Stereo float bus plus two mono sends, echo and room, both at a quarter of the sample rate.
// Voices are rendered mono and placed with gain and pan; Finish runs the sends and the master.
class Mix {
 public:
  Mix(int frames, const MasterSettings& settings);
  ~Mix();
  Mix(const Mix&) = delete;
  Mix& operator=(const Mix&) = delete;

  int frames() const { return total_; }
  // pan -1 (left) … 1 (right), constant power; sends are post-gain amounts.
  void Add(const float* src, int n, int start, float gain, float pan, float verb = 0, float echo = 0);
  void Add(const std::vector<float>& src, int start, float gain, float pan, float verb = 0, float echo = 0) {
    Add(src.data(), static_cast<int>(src.size()), start, gain, pan, verb, echo);
  }
  Pcm Finish();

 private:
  struct Sends;
  void Flush(int upTo);
  void Process(int from, int to);
  void Emit(int from, int to);
  void AddSpan(const float* src, int n, int start, float gl, float gr, float verb, float echo);

  MasterSettings s_;
  int total_, padded_, window_, mask_;
  bool streamed_;
  std::vector<float> left_, right_, echoSend_, verbSend_;
  std::vector<float> headLeft_, headRight_;  // loops: the first frames, which the tail wraps onto
  std::unique_ptr<Sends> sends_;
  int flushed_ = 0;
  float gain_ = 0;
  Pcm pcm_;
};

}  // namespace art::audio
