// Which mixer channel each voice plays on, with generations.
#include "platform/voice_table.h"

namespace platform {

namespace {

// The low bits of a VoiceId name the channel, the rest count starts, so ids are never reused.
constexpr int kChannelBits = 8;
constexpr VoiceId kChannelMask = (VoiceId{1} << kChannelBits) - 1;

}  // namespace

VoiceTable::VoiceTable(int channels)
    : slots_(static_cast<size_t>(channels < 1     ? 1
                                 : channels > 255 ? 255
                                                  : channels)) {}

VoiceTable::Start VoiceTable::Begin(bool loop, const std::function<bool(int)>& sounding) {
  int pick = -1;
  for (int ch = 0; ch < channels(); ++ch) {
    if (slots_[ch].id == 0 || !sounding(ch)) {
      pick = ch;
      break;
    }
  }
  Start start;
  if (pick < 0) {
    for (int ch = 0; ch < channels(); ++ch) {
      if (slots_[ch].loop) continue;
      if (pick < 0 || slots_[ch].id < slots_[pick].id) pick = ch;
    }
    if (pick < 0) return start;
    start.stolen = slots_[pick].id;
  }
  ++serial_;
  start.channel = pick;
  start.id = (serial_ << kChannelBits) | pick;
  slots_[pick] = Slot{start.id, loop};
  return start;
}

int VoiceTable::ChannelOf(VoiceId id) const {
  if (id <= 0) return -1;
  const auto ch = static_cast<int>(id & kChannelMask);
  if (ch >= channels() || slots_[ch].id != id) return -1;
  return ch;
}

VoiceId VoiceTable::VoiceOn(int channel) const {
  if (channel < 0 || channel >= channels()) return 0;
  return slots_[channel].id;
}

void VoiceTable::End(VoiceId id) {
  const int ch = ChannelOf(id);
  if (ch >= 0) slots_[ch] = Slot{};
}

}  // namespace platform
