// A sound device opened only once the first picture is on screen: opening one (and loading the
// mixer library behind it) would otherwise hold that picture back. Until then every call is kept
// and played out, in order, the moment the real device opens, so the music starts a few frames
// late rather than the window. A clip that would have ended before the device opened (a page's
// sound waits for the first touch) is dropped instead of being played late.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"

namespace platform {

class DeferredAudio final : public AudioDevice {
 public:
  using Opener = std::function<std::unique_ptr<AudioDevice>()>;
  explicit DeferredAudio(Opener open) : open_(std::move(open)) {}

  // Opens the device (once; later calls do nothing) and plays what was asked for so far.
  void Open();
  bool isOpen() const { return device_ != nullptr; }

  VoiceId Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
               const std::string& source) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void PauseAll(bool paused) override;
  std::vector<Played> TakePlayed() override;
  void Advance(double seconds) override;
  bool BeginMixCapture() override;
  std::optional<MixReport> MixCapture(const std::string& wavPath) override;

 private:
  // Voices asked for before the device opened get ids of their own, far above any device's.
  static constexpr VoiceId kFirstWaitingId = VoiceId{1} << 48;
  struct Waiting {
    VoiceId id;
    std::shared_ptr<const ClipData> clip;
    float volume;
    bool loop;
    std::string source;
    double waited = 0;  // game seconds; a one-shot that waited out its length would be over already
  };
  VoiceId DeviceId(VoiceId voice) const;

  Opener open_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<Waiting> waiting_;
  std::unordered_map<VoiceId, VoiceId> opened_;  // a waiting voice's id -> the device's (0: did not play)
  VoiceId nextWaitingId_ = kFirstWaitingId;
  bool paused_ = false;
};

}  // namespace platform
