// Audio: first-run volumes, routes and their volumes, music that does not restart, the queue's
// one-sound-per-frame timing, and the stored volumes across restarts.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio_source.h"
#include "engine/random.h"
#include "game/media/AudioManager.h"
#include "platform/recording_audio.h"
#include "tests/game/screen_fixture.h"

using Played = platform::AudioDevice::Played;
using Type = AudioManager::AudioType;

namespace {

class AudioManagerTest : public game_test::GameWorldTest {
 protected:
  void SetUp() override {
    GameWorldTest::SetUp();
    Restart();
  }
  // A fresh world and audio component over the same store, as when the game starts again.
  void Restart() {
    UseData(game_test::TestDataDir());
    device = std::make_unique<platform::RecordingAudio>();
    world->SetAudio(device.get());
    Build(game_test::kAudioObject);
    audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
  }
  void TearDown() override {
    world.reset();
    device.reset();
    GameWorldTest::TearDown();
  }
  std::vector<std::string> Clips() {
    std::vector<std::string> out;
    for (const Played& p : device->TakePlayed()) out.push_back(p.clip + "@" + p.source);
    return out;
  }
  // Frame by frame, what each frame played.
  std::vector<std::vector<std::string>> Frames(int n, float dt = 1.0f / 60) {
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < n; ++i) {
      Step(dt);
      out.push_back(Clips());
    }
    return out;
  }

  std::unique_ptr<platform::RecordingAudio> device;
  AudioManager* audio = nullptr;
};

using FrameList = std::vector<std::vector<std::string>>;

TEST_F(AudioManagerTest, FirstRunStoresHalfVolumesAndAllSourcesTakeThem) {
  auto& prefs = engine::Prefs();
  EXPECT_EQ(prefs.GetInt("default"), 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("bgm", -1), 0.5f);
  EXPECT_FLOAT_EQ(prefs.GetFloat("sfx", -1), 0.5f);
  EXPECT_FLOAT_EQ(audio->as_bgm->volume(), 0.5f);
  EXPECT_FLOAT_EQ(audio->as_sfx->volume(), 0.5f);
  EXPECT_FLOAT_EQ(audio->as_ui->volume(), 0.5f);
  EXPECT_TRUE(world->Find("AudioManager")->dontDestroyOnLoad());
}

TEST_F(AudioManagerTest, StoredVolumesAreReadAndAMissingOneIsZero) {
  engine::Prefs().DeleteAll();
  engine::Prefs().SetInt("default", 1);
  engine::Prefs().SetFloat("sfx", 0.3f);
  Restart();
  EXPECT_FLOAT_EQ(audio->GetBgmVolume(), 0);
  EXPECT_FLOAT_EQ(audio->GetSfxVolume(), 0.3f);
  EXPECT_FLOAT_EQ(audio->as_ui->volume(), 0.3f);
  EXPECT_FALSE(engine::Prefs().HasKey("bgm"));
}

TEST_F(AudioManagerTest, SourcesAreFoundAmongTheChildrenWithoutFields) {
  world.reset();
  UseData(game_test::TestDataDir());
  world->SetAudio(device.get());
  Build(R"({"name": "Sound", "components": [{"type": "AudioManager"}],
            "children": [{"name": "as_bgm", "components": [{"type": "AudioSource"}]},
                         {"name": "as_sfx", "components": [{"type": "AudioSource"}]}]})");
  AudioManager* a = AudioManager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->as_bgm);
  EXPECT_TRUE(a->as_sfx);
  EXPECT_FALSE(a->as_ui);
  a->StopUI();  // no source: nothing to stop, no crash
  a->Play(Type::UI, "item");
  EXPECT_TRUE(Clips().empty());
}

TEST_F(AudioManagerTest, ThreeFallsPlayOnThreeConsecutiveFramesFromTheFirstUpdate) {
  for (int i = 0; i < 3; ++i) audio->PlayFallSfx(0.01f);
  FrameList expected = {{"fall@oneshot"}, {"fall@oneshot"}, {"fall@oneshot"}, {}};
  EXPECT_EQ(Frames(4), expected);
}

TEST_F(AudioManagerTest, EachHeadCountsDownFromTheFrameAfterThePreviousSound) {
  audio->PlayKill(1, 0.01f);
  audio->PlayKill(3, 0.04f);  // 0.04 s: the third frame after "kill" reaches it
  FrameList expected = {{"kill@oneshot"}, {}, {}, {"3kill@oneshot"}, {}};
  EXPECT_EQ(Frames(5), expected);
}

TEST_F(AudioManagerTest, QueueWaitsWhileGameTimeStandsStill) {
  audio->PlayFallSfx(0);
  EXPECT_EQ(Frames(3, 0), (FrameList{{}, {}, {}}));
  EXPECT_EQ(Frames(1), (FrameList{{"fall@oneshot"}}));
}

TEST_F(AudioManagerTest, KillClipsByNumberEliminated) {
  struct Case {
    int num;
    const char* clip;
  };
  for (Case c : {Case{1, "kill"}, Case{2, "2kill"}, Case{3, "3kill"}, Case{4, "nkill"}, Case{9, "nkill"}}) {
    audio->sfx.clear();
    audio->PlayKill(c.num, 0.02f);
    ASSERT_EQ(audio->sfx.size(), 1u) << c.num;
    EXPECT_EQ(audio->sfx.front().name, c.clip);
    EXPECT_FLOAT_EQ(audio->sfx.front().interval, 0.02f);
  }
  audio->sfx.clear();
  audio->PlayKill(0, 0.02f);
  EXPECT_TRUE(audio->sfx.empty());
}

// Every effect, the one-shots and the queued sounds included, plays at the effects volume; the
// music keeps its own.
TEST_F(AudioManagerTest, EveryEffectFollowsTheEffectsVolume) {
  audio->SetBgmVolume(0.9f);
  Clips();
  for (float volume : {0.3f, 1.0f}) {
    SCOPED_TRACE(volume);
    audio->SetSfxVolume(volume);
    audio->Play(Type::SFX, "item");
    audio->PlayOneShot(Type::SFX, "combo");
    audio->PlayOneShot(Type::UI, "wow");
    audio->PlayBreakSfx();
    audio->PlayFallSfx(0.01f);
    audio->PlayKill(2, 0.02f);
    for (int i = 0; i < 4; ++i) Step(1.0f / 60);
    auto played = device->TakePlayed();
    ASSERT_EQ(played.size(), 6u);
    for (const Played& p : played) EXPECT_FLOAT_EQ(p.volume, volume) << p.clip << "@" << p.source;
  }
  EXPECT_FLOAT_EQ(audio->GetBgmVolume(), 0.9f);
}

// A muted effects control means silence: a nine-block break with its combo, cheer and landings
// starts no voice, and a cheer that was already sounding falls silent with the mute.
TEST_F(AudioManagerTest, MutedEffectsPlayNothingAndSilenceWhatStillSounds) {
  audio->PlayOneShot(Type::SFX, "hurray");
  ASSERT_EQ(device->SoundingVoices().size(), 1u);
  EXPECT_FLOAT_EQ(device->SoundingVoices()[0].second, 0.5f);
  audio->StopSFX();
  EXPECT_FLOAT_EQ(device->SoundingVoices()[0].second, 0);
  Clips();
  for (int i = 0; i < 9; ++i) audio->PlayBreakSfx();
  audio->PlayOneShot(Type::SFX, "combo");
  audio->PlayOneShot(Type::SFX, "hurray");
  for (int i = 0; i < 3; ++i) audio->PlayFallSfx(0.01f);
  audio->PlayKill(3, 0.02f);
  Frames(8);
  EXPECT_TRUE(Clips().empty());
  EXPECT_TRUE(audio->sfx.empty()) << "the queue is worked off all the same";
  audio->SetSfxVolume(0.7f);
  audio->PlayBreakSfx();
  ASSERT_EQ(device->TakePlayed().size(), 1u);
}

// The loudest moment of a contest: the day's music under a fifteen-block break (a glass sound per
// block, a tenth of a second apart as the board breaks them), with its combo and cheer, three
// landings and four rivals knocked out. Mixed as the sound card mixes it, it stays below full scale;
// at the first-run volumes the headroom alone holds it, and with both controls at full the limiter
// takes little off (a deep cut would duck the music audibly under every big break).
TEST_F(AudioManagerTest, TheLoudestBurstStaysBelowFullScale) {
  struct Case {
    float volume, lowestGain;
  };
  audio->Play(Type::BGM, "game");
  for (Case c : {Case{0.5f, 1.0f}, Case{1.0f, 0.5f}}) {
    SCOPED_TRACE(c.volume);
    engine::Random::Seed(11);
    audio->SetBgmVolume(c.volume);
    audio->SetSfxVolume(c.volume);
    ASSERT_TRUE(device->BeginMixCapture());
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        Step(1.0f / 60);
        device->Advance(1.0 / 60);
      }
    };
    frames(30);
    for (int i = 0; i < 15; ++i) {
      audio->PlayBreakSfx();
      frames(6);
    }
    audio->PlayOneShot(Type::SFX, "combo");
    audio->PlayOneShot(Type::SFX, "hurray");
    for (int i = 0; i < 3; ++i) audio->PlayFallSfx(0.01f);
    audio->PlayKill(4, 0.02f);
    frames(120);
    const auto report = device->MixCapture("");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->fullScale, 0);
    EXPECT_LT(report->peak, 0.9f);
    EXPECT_GT(report->peak, 0.25f) << "heard";
    EXPECT_GE(report->minGain, c.lowestGain) << "the sum peaked at " << report->sumPeak;
    EXPECT_LT(report->limitedSeconds, 0.5);
  }
}

TEST_F(AudioManagerTest, BreakSoundPicksEachOfTheFourGlasses) {
  engine::Random::Seed(7);
  std::set<std::string> heard;
  for (int i = 0; i < 200; ++i) audio->PlayBreakSfx();
  for (const Played& p : device->TakePlayed()) heard.insert(p.clip);
  EXPECT_EQ(heard, (std::set<std::string>{"glass1", "glass2", "glass3", "glass4"}));
}

TEST_F(AudioManagerTest, MusicDoesNotRestartForTheSameClip) {
  audio->Play(Type::BGM, "game");
  EXPECT_EQ(Clips(), std::vector<std::string>{"game@bgm"});
  audio->Play(Type::BGM, "game");
  EXPECT_TRUE(Clips().empty());
  audio->Play(Type::BGM, "yuenangu");
  EXPECT_EQ(Clips(), std::vector<std::string>{"yuenangu@bgm"});
  EXPECT_TRUE(audio->as_bgm->isPlaying());
  audio->StopBGM();
  EXPECT_FALSE(audio->as_bgm->isPlaying());
  audio->Play(Type::BGM, "yuenangu");
  EXPECT_EQ(Clips(), std::vector<std::string>{"yuenangu@bgm"});
}

TEST_F(AudioManagerTest, MovingTheMusicVolumeAfterMuteRestartsTheHeldClip) {
  audio->Play(Type::BGM, "game");
  Clips();
  audio->MuteBGM();
  EXPECT_FLOAT_EQ(audio->GetBgmVolume(), 0.5f);  // stopping keeps the volume
  audio->SetBgmVolume(0.2f);
  auto played = device->TakePlayed();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "game");
  EXPECT_TRUE(played[0].loop);
  EXPECT_FLOAT_EQ(played[0].volume, 0.2f);
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("bgm"), 0.2f);
  audio->SetBgmVolume(0.4f);  // playing already: only the volume changes
  EXPECT_TRUE(Clips().empty());
}

TEST_F(AudioManagerTest, StoppedEffectsStayAtZeroAfterARestart) {
  audio->SetSfxVolume(0.8f);
  EXPECT_FLOAT_EQ(audio->as_ui->volume(), 0.5f);  // the interface source keeps its volume
  audio->StopSFX();
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("sfx", -1), 0);
  Restart();
  EXPECT_FLOAT_EQ(audio->GetSfxVolume(), 0);
  EXPECT_FLOAT_EQ(audio->as_ui->volume(), 0);
  EXPECT_FLOAT_EQ(audio->GetBgmVolume(), 0.5f);
}

TEST_F(AudioManagerTest, MissingClipPlaysNothing) {
  audio->PlayOneShot(Type::SFX, "no_such_clip");
  audio->Play(Type::SFX, "no_such_clip");
  audio->PlayFallSfx(0);
  audio->sfx.back().name = "no_such_clip";
  Step();
  EXPECT_TRUE(Clips().empty());
  EXPECT_TRUE(audio->sfx.empty());
}

}  // namespace
