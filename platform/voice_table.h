// Which mixer channel each voice plays on, with generations so a stale VoiceId never touches a newer sound.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/backend.h"

namespace platform {

// Both audio devices mix on this many channels, so headless runs steal voices exactly as the real one.
inline constexpr int kVoiceChannels = 32;

class VoiceTable {
 public:
  explicit VoiceTable(int channels = kVoiceChannels);

  struct Start {
    int channel = -1;  // -1: every channel holds a loop, nothing was started
    VoiceId id = 0;
    VoiceId stolen = 0;  // the voice that was cut off to make room, 0 if a channel was free
  };
  // `sounding(channel)` says whether the channel's current voice is still audible. A silent channel
  // is taken first; otherwise the oldest non-looping voice is stolen (loops are never cut off).
  Start Begin(bool loop, const std::function<bool(int)>& sounding);

  // The channel of a current voice, -1 for 0, a stopped voice or one whose channel was reused.
  int ChannelOf(VoiceId id) const;
  VoiceId VoiceOn(int channel) const;
  void End(VoiceId id);
  int channels() const { return static_cast<int>(slots_.size()); }

 private:
  struct Slot {
    VoiceId id = 0;
    bool loop = false;
  };
  std::vector<Slot> slots_;
  int64_t serial_ = 0;  // also the age order: a smaller serial started earlier
};

}  // namespace platform
