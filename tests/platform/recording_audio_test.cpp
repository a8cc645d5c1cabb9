// The headless audio device: records what was played, tracks voices by clip length, ignores stale ids.
#include "platform/recording_audio.h"

#include <gtest/gtest.h>

#include "platform/wav_info.h"
#include "tests/platform/wav_fixture.h"

namespace platform {
namespace {

using wav_fixture::MakeClip;
using wav_fixture::MakeWav;

// Drives a RecordingAudio through its public calls alone. Play returns a voice id, or 0 when
// nothing was started; the tests then move time with Advance and ask IsPlaying which voices are
// left. TakePlayed hands over the starts recorded so far and empties the list, so where it is
// called decides what the next check sees. Each test builds its own device, so no voice carries
// over. The last test gives WavSeconds whole and cut-down WAV bytes.
TEST(RecordingAudio, RecordsEveryStartOnceWithItsSettings) {
  RecordingAudio audio;
  auto glass = MakeClip(1, "glass", 0.5);
  auto bgm = MakeClip(2, "bgm_main", 2.0);
  EXPECT_NE(audio.Play(glass, 0.8f, false, "sfx"), 0);
  EXPECT_NE(audio.Play(bgm, 1.7f, true, "bgm"), 0);  // volumes are clamped to 0..1
  const auto played = audio.TakePlayed();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "glass");
  EXPECT_EQ(played[0].source, "sfx");
  EXPECT_FLOAT_EQ(played[0].volume, 0.8f);
  EXPECT_FALSE(played[0].loop);
  EXPECT_EQ(played[1].clip, "bgm_main");
  EXPECT_FLOAT_EQ(played[1].volume, 1.0f);
  EXPECT_TRUE(played[1].loop);
  EXPECT_TRUE(audio.TakePlayed().empty());
  EXPECT_EQ(audio.Play(nullptr, 1, false, "ui"), 0);
  EXPECT_TRUE(audio.TakePlayed().empty());
}

TEST(RecordingAudio, AVoicePlaysForItsClipLengthOfAdvancedTime) {
  RecordingAudio audio;
  const VoiceId shot = audio.Play(MakeClip(1, "glass", 0.5), 1, false, "sfx");
  const VoiceId loop = audio.Play(MakeClip(2, "bgm", 0.5), 1, true, "bgm");
  // The clip length comes from the WAV header when the clip does not say.
  const VoiceId unsized = audio.Play(MakeClip(3, "click", 0.25, false), 1, false, "ui");
  audio.Advance(0.2);
  EXPECT_TRUE(audio.IsPlaying(shot));
  EXPECT_TRUE(audio.IsPlaying(unsized));
  audio.PauseAll(true);
  audio.Advance(10);  // paused time does not count
  EXPECT_TRUE(audio.IsPlaying(shot));
  audio.PauseAll(false);
  // Counted time is now 0.2 + 0.1 = 0.3 s: past the 0.25 s click, short of the 0.5 s shot. Had the
  // paused 10 s counted, the shot would be over too.
  audio.Advance(0.1);
  EXPECT_TRUE(audio.IsPlaying(shot));
  EXPECT_FALSE(audio.IsPlaying(unsized));
  // At 0.6 s both 0.5 s clips have run their length; the loop goes on until Stop.
  audio.Advance(0.3);
  EXPECT_FALSE(audio.IsPlaying(shot));
  EXPECT_TRUE(audio.IsPlaying(loop));
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
}

TEST(RecordingAudio, AStaleVoiceIdTouchesNothing) {
  RecordingAudio audio;
  auto clip = MakeClip(1, "glass", 1.0);
  const VoiceId first = audio.Play(clip, 0.5f, false, "sfx");
  audio.Stop(first);
  const VoiceId second = audio.Play(clip, 0.5f, false, "sfx");  // takes the channel the first one had
  ASSERT_NE(first, second);
  audio.Stop(first);
  audio.SetVolume(first, 0.1f);
  EXPECT_FALSE(audio.IsPlaying(first));
  EXPECT_TRUE(audio.IsPlaying(second));
  EXPECT_FLOAT_EQ(audio.VolumeOf(second), 0.5f);
  // Zero is what Play returns on failure, and the last value has its low 32 bits all zero, so
  // cutting it to 32 bits would turn it into 0.
  for (VoiceId junk : {VoiceId{0}, VoiceId{-5}, VoiceId{31}, VoiceId{1} << 40}) {
    audio.Stop(junk);
    audio.SetVolume(junk, 0);
    EXPECT_FALSE(audio.IsPlaying(junk)) << junk;
  }
  EXPECT_TRUE(audio.IsPlaying(second));
}

TEST(RecordingAudio, AFullMixerStealsTheOldestShotButNeverALoop) {
  RecordingAudio audio;
  auto shot = MakeClip(1, "glass", 5.0);
  auto loop = MakeClip(2, "bgm", 5.0);
  const VoiceId music = audio.Play(loop, 1, true, "bgm");
  std::vector<VoiceId> shots;
  // Counts from 1 because the music already holds a channel; the mixer is then exactly full and
  // the next Play has to steal.
  for (int i = 1; i < kVoiceChannels; ++i) shots.push_back(audio.Play(shot, 1, false, "sfx"));
  const VoiceId extra = audio.Play(shot, 1, false, "sfx");
  EXPECT_TRUE(audio.IsPlaying(extra));
  EXPECT_FALSE(audio.IsPlaying(shots[0]));  // the oldest shot made room
  EXPECT_TRUE(audio.IsPlaying(shots[1]));
  EXPECT_TRUE(audio.IsPlaying(music));

  RecordingAudio loops;
  for (int i = 0; i < kVoiceChannels; ++i) loops.Play(loop, 1, true, "bgm");
  // Drops the records of the loops, so the empty list below speaks for the refused shot alone.
  loops.TakePlayed();
  EXPECT_EQ(loops.Play(shot, 1, false, "sfx"), 0);
  EXPECT_TRUE(loops.TakePlayed().empty());
}

TEST(WavInfo, ReadsTheLengthFromTheHeaderOrGivesUp) {
  EXPECT_DOUBLE_EQ(WavSeconds(MakeWav(4000)).value_or(-1), 0.5);
  const std::vector<uint8_t> notWav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
  EXPECT_FALSE(WavSeconds(notWav));
  auto truncated = MakeWav(4000);
  truncated.resize(30);  // cut inside the fmt chunk
  EXPECT_FALSE(WavSeconds(truncated));
  auto shortData = MakeWav(4000);
  // Keeps 44 bytes of header and 800 of samples. The 0.05 s expected is 16000 bytes a second, so
  // the length must follow the bytes present, not the 0.5 s claimed.
  shortData.resize(44 + 800);  // the data chunk claims more than the file holds
  EXPECT_DOUBLE_EQ(WavSeconds(shortData).value_or(-1), 0.05);
}

}  // namespace
}  // namespace platform
