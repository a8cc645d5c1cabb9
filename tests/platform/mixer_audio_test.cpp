// The SDL2_mixer device on SDL's dummy sound driver: voices, generations and stealing.
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/voice_table.h"
#include "tests/platform/wav_fixture.h"

namespace platform {
namespace {

using wav_fixture::MakeClip;

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card in tests
    std::string why;
    audio_ = OpenMixerAudio(&why);
    if (!audio_) GTEST_SKIP() << "no dummy sound driver: " << why;
    // Paused, the dummy driver's clock cannot end a clip while a test looks at it.
    audio_->PauseAll(true);
  }
  std::unique_ptr<AudioDevice> audio_;
};

TEST_F(MixerAudioTest, PlaysStopsAndIgnoresStaleIds) {
  auto clip = MakeClip(1, "glass", 1.0);
  const VoiceId first = audio_->Play(clip, 0.5f, false, "sfx");
  ASSERT_NE(first, 0);
  EXPECT_TRUE(audio_->IsPlaying(first));
  audio_->Stop(first);
  EXPECT_FALSE(audio_->IsPlaying(first));
  const VoiceId second = audio_->Play(clip, 0.5f, false, "sfx");
  ASSERT_NE(second, 0);
  audio_->Stop(first);
  audio_->SetVolume(first, 0);
  EXPECT_TRUE(audio_->IsPlaying(second));
  const auto played = audio_->TakePlayed();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].clip, "glass");
  EXPECT_EQ(played[1].source, "sfx");
}

TEST_F(MixerAudioTest, AFullMixerStealsTheOldestShot) {
  auto shot = MakeClip(1, "glass", 1.0);
  auto loop = MakeClip(2, "bgm", 1.0);
  const VoiceId music = audio_->Play(loop, 1, true, "bgm");
  std::vector<VoiceId> shots;
  for (int i = 1; i <= kVoiceChannels; ++i) shots.push_back(audio_->Play(shot, 1, false, "sfx"));
  EXPECT_FALSE(audio_->IsPlaying(shots[0]));
  EXPECT_TRUE(audio_->IsPlaying(shots[1]));
  EXPECT_TRUE(audio_->IsPlaying(shots.back()));
  EXPECT_TRUE(audio_->IsPlaying(music));
}

TEST_F(MixerAudioTest, ABrokenClipIsSilentAndNotRecorded) {
  auto clip = std::make_shared<ClipData>();
  clip->id = 7;
  clip->name = "broken";
  clip->wav = {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'};
  EXPECT_EQ(audio_->Play(clip, 1, false, "sfx"), 0);
  EXPECT_EQ(audio_->Play(clip, 1, false, "sfx"), 0);
  EXPECT_TRUE(audio_->TakePlayed().empty());
}

// 44.1 kHz 16-bit stereo, the synthesiser's format and the device's: played from the clip's own bytes.
std::shared_ptr<const ClipData> DeviceFormatClip(uint64_t id, double seconds) {
  auto wav = wav_fixture::MakeWav(static_cast<uint32_t>(seconds * 44100) * 2, 44100);
  wav[22] = 2;                                                      // channels
  const uint32_t byteRate = 44100 * 4;
  for (int i = 0; i < 4; ++i) wav[28 + i] = uint8_t(byteRate >> (8 * i));
  wav[32] = 4;                                                      // bytes per frame
  auto clip = std::make_shared<ClipData>();
  clip->id = id;
  clip->name = "music";
  clip->wav = std::move(wav);
  clip->seconds = static_cast<float>(seconds);
  return clip;
}

TEST_F(MixerAudioTest, AClipPlayedInPlaceOutlivesTheLastOtherReferenceToIt) {
  auto clip = DeviceFormatClip(9, 0.5);
  const VoiceId voice = audio_->Play(clip, 1, true, "bgm");
  ASSERT_NE(voice, 0);
  clip.reset();  // the mixer still reads the samples: it must hold the clip itself
  audio_->PauseAll(false);
  SDL_Delay(60);  // the dummy driver mixes on its own thread meanwhile
  EXPECT_TRUE(audio_->IsPlaying(voice));
  audio_->Stop(voice);
  EXPECT_FALSE(audio_->IsPlaying(voice));
}

}  // namespace
}  // namespace platform
