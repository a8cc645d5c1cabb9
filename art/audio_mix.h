// The mix bus of one clip and its master stage: effect sends, loop folding, limiter, 16-bit output.
#pragma once

#include <vector>

#include "art/audio.h"

namespace art::audio {

struct ReverbSettings {
  float rt60 = 2.0f;        // seconds to fall by 60 dB
  float dampHz = 5000.0f;   // high frequencies die faster, like a real room
  float size = 1.0f;        // scales the delay lines
  float predelayMs = 18.0f;
  float wet = 0.3f;
};

struct EchoSettings {
  float seconds = 0.3f;     // ping-pong: left after one delay, right after two
  float feedback = 0.35f;
  float dampHz = 3500.0f;
  float wet = 0.5f;
  float toReverb = 0.3f;    // echoes also feed the room
};

struct MasterSettings {
  int loopFrames = 0;       // > 0: a music loop of this length; everything past it wraps onto the start
  float level = 0.9f;       // peak of the normalised mix going into the soft limiter
  bool reverb = false;
  ReverbSettings room;
  bool echo = false;
  EchoSettings delay;
  int fadeInFrames = 66;    // one-shots only
  int fadeOutFrames = 441;
};

// Stereo float bus plus two mono sends. Voices are rendered mono and placed with gain and pan.
class Mix {
 public:
  explicit Mix(int frames);
  int frames() const { return static_cast<int>(left.size()); }
  // pan -1 (left) … 1 (right), constant power; sends are post-gain amounts.
  void Add(const float* src, int n, int start, float gain, float pan, float verb = 0, float echo = 0);
  void Add(const std::vector<float>& src, int start, float gain, float pan, float verb = 0, float echo = 0) {
    Add(src.data(), static_cast<int>(src.size()), start, gain, pan, verb, echo);
  }

  std::vector<float> left, right, verbSend, echoSend;
};

Pcm Master(Mix& mix, const MasterSettings& settings);

}  // namespace art::audio
