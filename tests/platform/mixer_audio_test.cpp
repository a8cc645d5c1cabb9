// The SDL2_mixer device on SDL's dummy sound driver: voices, generations and stealing; on its disk
// driver, the output after the master stage.
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/mix_bus.h"
#include "platform/voice_table.h"
#include "tests/platform/wav_fixture.h"

namespace platform {
namespace {

using wav_fixture::MakeClip;

// The state of the one output device the mixer opened (stopped if there is none).
SDL_AudioStatus DeviceStatus() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id)
    if (SDL_AudioStatus s = SDL_GetAudioDeviceStatus(id); s != SDL_AUDIO_STOPPED) return s;
  return SDL_AUDIO_STOPPED;
}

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
std::shared_ptr<const ClipData> DeviceFormatClip(uint64_t id, double seconds, uint16_t level = 0x0400) {
  auto wav = wav_fixture::MakeWav(static_cast<uint32_t>(seconds * 44100) * 2, 44100, level);
  wav[22] = 2;  // channels
  const uint32_t byteRate = 44100 * 4;
  for (int i = 0; i < 4; ++i) wav[28 + i] = uint8_t(byteRate >> (8 * i));
  wav[32] = 4;  // bytes per frame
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

// The clip's WAV written into a file after some unrelated bytes, the way the cache folder holds it.
std::shared_ptr<const ClipData> FileBackedClip(uint64_t id, const std::string& path, double seconds) {
  const auto inMemory = DeviceFormatClip(id, seconds);
  const std::string prefix = "header bytes before the sound";
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_TRUE(f);
  if (!f) return nullptr;
  std::fwrite(prefix.data(), 1, prefix.size(), f);
  std::fwrite(inMemory->wav.data(), 1, inMemory->wav.size(), f);
  std::fclose(f);
  auto clip = std::make_shared<ClipData>();
  clip->id = id;
  clip->name = "streamed";
  clip->seconds = static_cast<float>(seconds);
  clip->file = path;
  clip->fileOffset = prefix.size();
  clip->fileBytes = inMemory->wav.size();
  return clip;
}

TEST_F(MixerAudioTest, MusicInAFileIsStreamedAndASecondLoopStillPlays) {
  const std::string path = ::testing::TempDir() + "frostpop_streamed_music.bin";
  auto music = FileBackedClip(21, path, 0.5);
  auto other = FileBackedClip(22, path, 0.5);
  ASSERT_TRUE(music && other);
  const VoiceId first = audio_->Play(music, 0.8f, true, "bgm");
  ASSERT_NE(first, 0);
  EXPECT_TRUE(audio_->IsPlaying(first));
  // The music stream is taken: the second loop is read into memory and plays on a channel.
  const VoiceId second = audio_->Play(other, 0.8f, true, "bgm");
  ASSERT_NE(second, 0);
  EXPECT_NE(second, first);
  audio_->PauseAll(false);
  SDL_Delay(60);
  EXPECT_TRUE(audio_->IsPlaying(first));
  EXPECT_TRUE(audio_->IsPlaying(second));
  audio_->SetVolume(first, 0.2f);
  audio_->Stop(first);
  EXPECT_FALSE(audio_->IsPlaying(first));
  EXPECT_TRUE(audio_->IsPlaying(second));
  // A shot from a file is read whole.
  EXPECT_NE(audio_->Play(music, 1, false, "sfx"), 0);
  const auto played = audio_->TakePlayed();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].clip, "streamed");
  EXPECT_TRUE(played[0].loop);
  std::remove(path.c_str());
}

// Silence costs nothing: the device sleeps while nothing can be heard and wakes the moment
// something could be, without waiting for the next frame.
TEST_F(MixerAudioTest, TheDeviceSleepsWhileNothingCanBeHeard) {
  auto loop = MakeClip(31, "bgm", 1.0);
  auto shot = MakeClip(32, "glass", 1.0);
  audio_->Advance(0.016);
  EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PAUSED);  // paused game, nothing playing
  audio_->PauseAll(false);
  EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PLAYING);
  audio_->Advance(0.016);
  EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PAUSED);

  const VoiceId music = audio_->Play(loop, 0, true, "bgm");  // music switched off
  EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PLAYING);
  audio_->Advance(0.016);
  EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PAUSED);
  const VoiceId tap = audio_->Play(shot, 1, false, "sfx");
  audio_->Advance(0.016);
  EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PLAYING);
  audio_->Stop(tap);
  audio_->Advance(0.016);
  EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PAUSED);
  audio_->SetVolume(music, 0.5f);  // switched on again
  audio_->Advance(0.016);
  EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PLAYING);
  EXPECT_TRUE(audio_->IsPlaying(music));
}

TEST_F(MixerAudioTest, MusicWhoseFileIsGoneIsSilentNotFatal) {
  auto clip = std::make_shared<ClipData>();
  clip->id = 23;
  clip->name = "gone";
  clip->file = ::testing::TempDir() + "frostpop_no_such_music.bin";
  EXPECT_EQ(audio_->Play(clip, 1, true, "bgm"), 0);
  EXPECT_EQ(audio_->Play(clip, 1, true, "bgm"), 0);
  EXPECT_TRUE(audio_->TakePlayed().empty());
}

// SDL's disk driver writes the device's real output to a file: what a player would hear from the
// sound card, after SDL2_mixer has summed its channels.
TEST(MixerAudioOutputTest, AStackOfLoudVoicesComesOutLimitedBelowFullScale) {
  bool hasDisk = false;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) hasDisk |= std::string(SDL_GetAudioDriver(i)) == "disk";
  if (!hasDisk) GTEST_SKIP() << "this SDL has no disk sound driver";
  const std::string path = ::testing::TempDir() + "frostpop_mixer_output.raw";
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  std::string why;
  auto audio = OpenMixerAudio(&why);
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // every other test keeps to the silent driver
  ASSERT_TRUE(audio) << why;
  // Twelve copies of one clip at three quarters of full scale, in phase: nine times what fits.
  auto loud = DeviceFormatClip(41, 1.0, 0x6000);
  for (int i = 0; i < 12; ++i) ASSERT_NE(audio->Play(loud, 1, false, "sfx"), 0);
  SDL_Delay(400);
  audio.reset();  // closes the device and its file

  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  std::vector<int16_t> out(44100 * 2);
  out.resize(std::fread(out.data(), sizeof(int16_t), out.size(), f));
  std::fclose(f);
  std::remove(path.c_str());
  ASSERT_GT(out.size(), 4096u) << "the driver wrote less than one buffer";
  int peak = 0, fullScale = 0;
  for (int16_t v : out) {
    peak = std::max(peak, std::abs(static_cast<int>(v)));
    fullScale += v >= 32767 || v <= -32767;
  }
  EXPECT_EQ(fullScale, 0);
  EXPECT_LE(peak, std::lround(MasterLimiter::ceiling() * 32767));
  EXPECT_GE(peak, std::lround(0.9f * MasterLimiter::ceiling() * 32767)) << "limited, not silenced";
}

}  // namespace
}  // namespace platform
