// Musical time for the synthesised pieces: bars and beats to sample frames, notes to pitches.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "art/audio_dsp.h"

namespace art::audio {

class Meter {
 public:
  Meter(double bpm, int beatsPerBar) : framesPerBeat_(60.0 * kRate / bpm), beatsPerBar_(beatsPerBar) {}
  int At(int bar, double beat) const {
    return static_cast<int>(std::lround((bar * beatsPerBar_ + beat) * framesPerBeat_));
  }
  float Seconds(double beats) const { return static_cast<float>(beats * framesPerBeat_ / kRate); }
  int Bars(int bars) const { return At(bars, 0); }

 private:
  double framesPerBeat_;
  int beatsPerBar_;
};

// One note of a written part: position in bars and beats, length in beats, MIDI pitch.
struct Note {
  int bar;
  float beat;
  float len;
  int midi;
  uint8_t style = 0;
};

enum NoteStyle : uint8_t {
  kPlain = 0,
  kSlide = 1,  // slides up a whole tone onto the note
  kVibrato = 2,
  kTremolo = 4,  // the note is re-struck rapidly while it lasts
  kAccent = 8,
};

// Notes collected in any order and played in time order. Mixing note after note in time order keeps
// the stretch of the bus being written small enough to stay in the CPU's cache; mixing part after
// part would stream the whole bus through memory once per part.
class Score {
 public:
  template <typename Fn>
  void At(int frame, Fn&& play) {
    events_.push_back({frame, static_cast<int>(events_.size()), std::function<void()>(std::forward<Fn>(play))});
  }
  void Play() {
    std::sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });
    for (const Event& e : events_) e.play();
    events_.clear();
  }

 private:
  struct Event {
    int frame;
    int order;
    std::function<void()> play;
  };
  std::vector<Event> events_;
};

// Renders of deterministic voices keyed by what makes them differ (pitch, length, patch): a bass line
// repeats the same few notes, so each is synthesised once and then only mixed.
class VoiceCache {
 public:
  template <typename RenderFn>
  const std::vector<float>& Get(uint64_t key, RenderFn render) {
    auto it = voices_.find(key);
    if (it == voices_.end()) {
      it = voices_.emplace(key, std::vector<float>()).first;
      render(it->second);
    }
    return it->second;
  }

 private:
  std::map<uint64_t, std::vector<float>> voices_;
};

inline uint64_t VoiceKey(uint32_t patch, int midi, int frames) {
  return (static_cast<uint64_t>(patch) << 48) ^ (static_cast<uint64_t>(static_cast<uint32_t>(midi)) << 32) ^
         static_cast<uint32_t>(frames);
}

}  // namespace art::audio
