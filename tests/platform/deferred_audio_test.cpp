// The sound device that opens after the first frame: what is asked for before then is kept and
// played out in order when it opens, with every change made in the meantime.
#include "platform/deferred_audio.h"

#include <gtest/gtest.h>

#include "platform/recording_audio.h"
#include "tests/platform/wav_fixture.h"

namespace platform {
namespace {

using wav_fixture::MakeClip;

TEST(DeferredAudio, WaitsForOpenThenPlaysWhatWasAskedWithItsChanges) {
  RecordingAudio* device = nullptr;
  int opened = 0;
  DeferredAudio audio([&]() -> std::unique_ptr<AudioDevice> {
    ++opened;
    auto d = std::make_unique<RecordingAudio>();
    device = d.get();
    return d;
  });
  auto music = MakeClip(1, "bgm", 5.0);
  auto tap = MakeClip(2, "glass", 1.0);
  auto dropped = MakeClip(3, "fall", 1.0);

  const VoiceId m = audio.Play(music, 0.8f, true, "bgm");
  const VoiceId d = audio.Play(dropped, 1, false, "sfx");
  const VoiceId t = audio.Play(tap, 1, false, "sfx");
  ASSERT_NE(m, 0);
  EXPECT_TRUE(audio.IsPlaying(m));  // as far as the game can tell, it plays
  audio.SetVolume(m, 0.3f);         // the stored volume arrived meanwhile
  audio.Stop(d);
  EXPECT_FALSE(audio.IsPlaying(d));
  audio.PauseAll(true);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(audio.TakePlayed().empty());

  audio.Open();
  audio.Open();
  EXPECT_EQ(opened, 1);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->paused());
  const auto played = audio.TakePlayed();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "bgm");
  EXPECT_FLOAT_EQ(played[0].volume, 0.3f);
  EXPECT_TRUE(played[0].loop);
  EXPECT_EQ(played[1].clip, "glass");

  // The ids handed out before opening keep working afterwards.
  EXPECT_TRUE(audio.IsPlaying(m));
  audio.SetVolume(m, 0.5f);
  audio.Stop(t);
  EXPECT_FALSE(audio.IsPlaying(t));
  EXPECT_TRUE(audio.IsPlaying(m));
  audio.Stop(m);
  EXPECT_FALSE(audio.IsPlaying(m));

  // From now on calls go straight to the device.
  const VoiceId later = audio.Play(tap, 1, false, "ui");
  EXPECT_TRUE(device->IsPlaying(later));
}

// A page opens its sound on the first touch, which may come long after the first clips: a one-shot
// whose length went by meanwhile is over, while music and a one-shot still sounding play on.
TEST(DeferredAudio, AOneShotThatWaitedOutItsLengthIsOverWhenTheDeviceOpens) {
  DeferredAudio audio([] { return std::make_unique<RecordingAudio>(); });
  auto music = MakeClip(1, "bgm", 5.0);
  auto jingle = MakeClip(2, "win", 1.0);
  auto longer = MakeClip(3, "fall", 3.0);
  const VoiceId m = audio.Play(music, 1, true, "bgm");
  const VoiceId j = audio.Play(jingle, 1, false, "sfx");
  audio.Advance(0.6);
  const VoiceId l = audio.Play(longer, 1, false, "sfx");
  audio.PauseAll(true);
  audio.Advance(10);  // paused time does not count
  audio.PauseAll(false);
  EXPECT_TRUE(audio.IsPlaying(j));
  audio.Advance(0.5);
  EXPECT_FALSE(audio.IsPlaying(j));
  EXPECT_TRUE(audio.IsPlaying(m));
  EXPECT_TRUE(audio.IsPlaying(l));
  audio.Open();
  const auto played = audio.TakePlayed();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "bgm");
  EXPECT_EQ(played[1].clip, "fall");
}

TEST(DeferredAudio, ADeviceThatCannotOpenLeavesTheGameSilent) {
  DeferredAudio audio([]() -> std::unique_ptr<AudioDevice> { return nullptr; });
  auto clip = MakeClip(1, "bgm", 1.0);
  const VoiceId v = audio.Play(clip, 1, true, "bgm");
  audio.Open();
  EXPECT_FALSE(audio.IsPlaying(v));
  EXPECT_EQ(audio.Play(clip, 1, true, "bgm"), 0);
  audio.Stop(v);
  audio.Advance(1);
  EXPECT_TRUE(audio.TakePlayed().empty());
}

}  // namespace
}  // namespace platform
