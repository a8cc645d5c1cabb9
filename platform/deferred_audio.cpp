// The sound device that opens after the first frame.
#include "platform/deferred_audio.h"

#include <algorithm>

namespace platform {

// Queues sound requests until a device exists: before Open succeeds, Play, Stop, SetVolume and
// IsPlaying work on waiting_, and afterwards they go to device_. Open clears the opener after
// calling it, applies a pending pause before starting voices, then plays the list and records in
// opened_ which device id each early id became. Callers therefore keep the ids they were given. If
// the opener yields no device, the list is emptied and later Play calls return 0.
void DeferredAudio::Open() {
  if (device_ || !open_) return;
  device_ = open_();
  open_ = nullptr;
  if (!device_) {
    waiting_.clear();  // nothing will ever sound
    return;
  }
  if (paused_) device_->PauseAll(true);
  for (Waiting& w : waiting_) opened_[w.id] = device_->Play(w.clip, w.volume, w.loop, w.source);
  waiting_.clear();
}

VoiceId DeferredAudio::Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
                            const std::string& source) {
  if (device_) return device_->Play(clip, volume, loop, source);
  if (!clip || !open_) return 0;
  waiting_.push_back({nextWaitingId_, clip, volume, loop, source, 0});
  return nextWaitingId_++;
}

// Ids below kFirstWaitingId came from the device and pass unchanged. A higher one that was dropped
// or stopped before opening is not in the map and gives 0.
VoiceId DeferredAudio::DeviceId(VoiceId voice) const {
  if (voice < kFirstWaitingId) return voice;
  auto it = opened_.find(voice);
  return it == opened_.end() ? 0 : it->second;
}

void DeferredAudio::Stop(VoiceId voice) {
  if (!device_) {
    std::erase_if(waiting_, [&](const Waiting& w) { return w.id == voice; });
    return;
  }
  if (VoiceId id = DeviceId(voice)) device_->Stop(id);
}

void DeferredAudio::SetVolume(VoiceId voice, float volume) {
  if (!device_) {
    for (Waiting& w : waiting_)
      if (w.id == voice) w.volume = volume;
    return;
  }
  if (VoiceId id = DeviceId(voice)) device_->SetVolume(id, volume);
}

bool DeferredAudio::IsPlaying(VoiceId voice) const {
  if (!device_) return std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.id == voice; });
  const VoiceId id = DeviceId(voice);
  return id != 0 && device_->IsPlaying(id);
}

void DeferredAudio::PauseAll(bool paused) {
  paused_ = paused;
  if (device_) device_->PauseAll(paused);
}

std::vector<AudioDevice::Played> DeferredAudio::TakePlayed() {
  return device_ ? device_->TakePlayed() : std::vector<Played>{};
}

bool DeferredAudio::BeginMixCapture() {
  return device_ && device_->BeginMixCapture();
}

std::optional<AudioDevice::MixReport> DeferredAudio::MixCapture(const std::string& wavPath) {
  return device_ ? device_->MixCapture(wavPath) : std::nullopt;
}

void DeferredAudio::Advance(double seconds) {
  if (device_) {
    device_->Advance(seconds);
    return;
  }
  if (paused_) return;
  std::erase_if(waiting_, [&](Waiting& w) {
    w.waited += seconds;
    // Loops stay however long they wait, while a 2-second one-shot goes once waited reaches 2.
    return !w.loop && w.clip->seconds > 0 && w.waited >= w.clip->seconds;
  });
}

}  // namespace platform
