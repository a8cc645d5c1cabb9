// Settings over the real start scene: widgets restored from the store, volumes and mutes written
// through the audio component, theme toggles sending Style.
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/image.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/slider.h"
#include "engine/store.h"
#include "engine/toggle.h"
#include "game/media/AudioManager.h"
#include "game/media/IOManager.h"
#include "tests/game/start_scene_fixture.h"

using Assets::Scripts::Event::EventName;

namespace {

class SettingsScreenTest : public game_test::StartSceneScreensTest {
 protected:
  // Opens the settings over a started scene whose store holds what the test put there.
  void Open() {
    // Start comes after all store writes: a test that wants stored volumes or a theme sets them
    // before calling Open.
    engine::Prefs().SetString("playerHead", "head (1)");
    Start();
    audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    bus.Listen<EventName::Style>();
    // Emptied before the screen is shown, so what the test takes later was sent by opening the
    // settings or after it.
    bus.Take();
    Show("Settings");
    Settle();
  }
  engine::Slider* Bgm() { return W<engine::Slider>("Settings", "slider_bgm"); }
  engine::Slider* Sfx() { return W<engine::Slider>("Settings", "slider_sfx"); }
  // The three theme toggles sit under one group: On("night") reads style/tg/night.
  bool On(const char* theme) {
    return W<engine::Toggle>("Settings", (std::string("style/tg/") + theme).c_str())->isOn();
  }
  // A press on the music track at `t` of its length.
  void PressTrack(const char* slider, float t) {
    engine::Rect r = engine::ScreenRect(*At("Settings", (std::string(slider) + "/track").c_str()));
    TapAt({r.x + t * r.w, r.y + r.h / 2});
  }
  // Music that can be heard playing: a short clip on the music source.
  void PlayMusic() {
    // Uses the audio component that Open fetched, so Open must come first.
    audio->as_bgm->SetClip(IOManager::Instance()->LoadAudioClip("item"));
    audio->as_bgm->Play();
    ASSERT_TRUE(audio->as_bgm->isPlaying());
  }

  AudioManager* audio = nullptr;
  game_test::BusLog bus;
};

TEST_F(SettingsScreenTest, FirstRunShowsHalfVolumesAndTheNightTheme) {
  // Has to be set before Open, which starts the scene. With the fixture's usual setting, a test
  // that stores no theme opens on "default" instead of "night".
  quietStart = false;
  Open();
  EXPECT_FLOAT_EQ(Bgm()->value(), 0.5f);
  EXPECT_FLOAT_EQ(Sfx()->value(), 0.5f);
  EXPECT_TRUE(On("night"));
  EXPECT_FALSE(On("day"));
  EXPECT_FALSE(On("default"));
  // Exactly one Style event: the theme chosen for the first run is announced once, not once per
  // toggle.
  EXPECT_EQ(bus.Take(), std::vector<std::string>{R"(Style {"style":"Night"})"});
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Stored theme → the toggle that is on (none for a value outside the three themes).
struct StoredTheme {
  // The number kept under the "style" key: 0 night, 1 day, 2 default. For 7 the expected toggle is
  // null, meaning all three are off.
  int style;
  const char* on;
};
// A class of its own, so the parameter applies to the stored-theme test and the plain tests of the
// base fixture stay unparameterised.
class SettingsStoredThemeTest : public SettingsScreenTest, public ::testing::WithParamInterface<StoredTheme> {};

TEST_P(SettingsStoredThemeTest, OpensOnTheStoredVolumesAndTheme) {
  // The "default" key marks that a first run has already happened; it is unrelated to the theme
  // toggle of the same name. The volumes 0.25 and 0.75 differ from each other and from the
  // first-run 0.5, so a swapped or ignored key would be noticed.
  engine::Prefs().SetInt("default", 1);
  engine::Prefs().SetFloat("bgm", 0.25f);
  engine::Prefs().SetFloat("sfx", 0.75f);
  engine::Prefs().SetInt("style", GetParam().style);
  Open();
  EXPECT_FLOAT_EQ(Bgm()->value(), 0.25f);
  EXPECT_FLOAT_EQ(Sfx()->value(), 0.75f);
  const char* on = GetParam().on;
  // The null check comes first because a std::string must not be built from a null pointer. With
  // style 7 the right side is false for each theme.
  for (const char* theme : {"night", "day", "default"}) EXPECT_EQ(On(theme), on && std::string(on) == theme) << theme;
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsStoredThemeTest,
                         ::testing::Values(StoredTheme{0, "night"}, StoredTheme{1, "day"}, StoredTheme{2, "default"},
                                           StoredTheme{7, nullptr}));

TEST_F(SettingsScreenTest, OpeningAgainChangesNothing) {
  Open();
  Tap("Settings", "btn_close");
  Settle();
  EXPECT_EQ(Top(), "Main");
  // Drops what the first opening and the closing sent, leaving the second opening to be judged
  // alone.
  bus.Take();
  Show("Settings");
  Settle();
  EXPECT_TRUE(bus.Take().empty());
  EXPECT_TRUE(On("default"));
}

TEST_F(SettingsScreenTest, OpeningNeverWritesTheVolumesBackNorRestartsSilencedMusic) {
  engine::Prefs().SetInt("style", 2);  // the default theme plays no music
  Open();
  Tap("Settings", "btn_close");
  Settle();
  // Two different values tell the sources apart: 0.3 goes to the audio component and 0.9 straight
  // into the store. The slider must then show 0.3, and the store must still hold 0.9 after
  // opening.
  audio->SetBgmVolume(0.3f);
  audio->StopBGM();
  engine::Prefs().SetFloat("bgm", 0.9f);  // marks whether the volume is stored again
  Show("Settings");
  Settle();
  EXPECT_FLOAT_EQ(Bgm()->value(), 0.3f);
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("bgm"), 0.9f);
  // A user's slider move restarts stopped music, so setting the slider while the screen opens must
  // not count as such a move.
  EXPECT_FALSE(audio->as_bgm->isPlaying());
}

TEST_F(SettingsScreenTest, MovingASliderStoresAndSetsItsVolume) {
  Open();
  PlayMusic();
  // Stopped on purpose, so that music playing afterwards can only come from the slider move.
  audio->StopBGM();
  PressTrack("slider_bgm", 0.75f);
  EXPECT_NEAR(Bgm()->value(), 0.75f, 0.01f);
  // Compared with the slider's actual value, because the press itself is accurate to about 0.01.
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("bgm"), Bgm()->value());
  EXPECT_FLOAT_EQ(audio->GetBgmVolume(), Bgm()->value());
  EXPECT_TRUE(audio->as_bgm->isPlaying());  // moving the music volume starts stopped music

  PressTrack("slider_sfx", 0.2f);
  EXPECT_NEAR(Sfx()->value(), 0.2f, 0.01f);
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("sfx"), Sfx()->value());
  EXPECT_FLOAT_EQ(audio->GetSfxVolume(), Sfx()->value());
}

TEST_F(SettingsScreenTest, MutingMusicStopsItAndTheSliderBringsItBack) {
  Open();
  PlayMusic();
  Tap("Settings", "btn_muteBgm");
  EXPECT_FLOAT_EQ(Bgm()->value(), 0);
  // The fallback of -1 tells a stored zero from an absent key, which would otherwise also read as
  // 0.
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("bgm", -1), 0);
  EXPECT_FALSE(audio->as_bgm->isPlaying());
  EXPECT_EQ(W<engine::Image>("Settings", "btn_muteBgm/img_icon")->spriteName(), "atlas_ui/icon_music_off");

  PressTrack("slider_bgm", 0.5f);
  // The press aims at 0.5; 0.4 is a loose lower bound that still proves the zero was overwritten.
  EXPECT_GT(engine::Prefs().GetFloat("bgm"), 0.4f);
  EXPECT_TRUE(audio->as_bgm->isPlaying());
  EXPECT_EQ(W<engine::Image>("Settings", "btn_muteBgm/img_icon")->spriteName(), "atlas_ui/icon_music_on");
}

TEST_F(SettingsScreenTest, MutingEffectsStoresZero) {
  Open();
  Tap("Settings", "btn_muteSfx");
  EXPECT_FLOAT_EQ(Sfx()->value(), 0);
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("sfx", -1), 0);
  EXPECT_FLOAT_EQ(audio->GetSfxVolume(), 0);
  // Muting effects reaches as_sfx but not as_ui, so interface sounds keep their 0.5.
  EXPECT_FLOAT_EQ(audio->as_ui->volume(), 0.5f);  // the interface source keeps its volume
}

TEST_F(SettingsScreenTest, AMuteButtonPressedAgainRestoresTheVolumeItTook) {
  Open();
  // Needed for the last music check: a source without a playing clip could not show that music
  // returns.
  PlayMusic();
  struct Case {
    const char* slider;
    const char* mute;
    const char* key;
  } cases[] = {{"slider_bgm", "btn_muteBgm", "bgm"}, {"slider_sfx", "btn_muteSfx", "sfx"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    engine::Slider* slider = W<engine::Slider>("Settings", c.slider);
    // 0.8 is well away from the first-run 0.5, so a button that restored the default instead of
    // the volume it took would fail.
    PressTrack(c.slider, 0.8f);
    // Reads back what the press really gave, since the restored volume must equal that and not the
    // nominal 0.8.
    const float chosen = slider->value();
    ASSERT_GT(chosen, 0.7f);
    Tap("Settings", c.mute);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_FLOAT_EQ(engine::Prefs().GetFloat(c.key, -1), 0);
    Tap("Settings", c.mute);
    EXPECT_FLOAT_EQ(slider->value(), chosen);
    EXPECT_FLOAT_EQ(engine::Prefs().GetFloat(c.key, -1), chosen);
    Tap("Settings", c.mute);  // and a third press mutes again
    EXPECT_FLOAT_EQ(slider->value(), 0);
    // The fourth press leaves the sound on again, which the checks after the loop rely on.
    Tap("Settings", c.mute);
  }
  EXPECT_TRUE(audio->as_bgm->isPlaying()) << "the music comes back with its volume";
  EXPECT_FLOAT_EQ(audio->GetSfxVolume(), Sfx()->value());
}

// Muted in an earlier run: the first press gives the first-run volume.
TEST_F(SettingsScreenTest, UnmutingAVolumeStoredAtZeroGivesTheFirstRunVolume) {
  engine::Prefs().SetInt("default", 1);  // not a first run
  engine::Prefs().SetFloat("bgm", 0);
  engine::Prefs().SetFloat("sfx", 0);
  Open();
  // Both sliders start at zero, so no earlier volume was taken in this run and the buttons have
  // nothing to give back; 0 goes to 0.5.
  ASSERT_FLOAT_EQ(Bgm()->value(), 0);
  Tap("Settings", "btn_muteBgm");
  Tap("Settings", "btn_muteSfx");
  EXPECT_FLOAT_EQ(Bgm()->value(), 0.5f);
  EXPECT_FLOAT_EQ(Sfx()->value(), 0.5f);
  EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("bgm", -1), 0.5f);
}

TEST_F(SettingsScreenTest, ThemeTogglesSendStyleOnlyWhenSwitchedOn) {
  Open();
  bus.Take();
  // SetUp switched logging off, and the click lines are checked here. The record is then emptied,
  // so that lines from opening the screen do not count.
  engine::Log::SetEnabled(true);
  engine::Log::TakeRecorded();
  struct Case {
    const char* theme;
    std::vector<std::string> sent;
    // Null means that the tap must log no click line.
    const char* logLine;
  };
  // The cases share one open screen and depend on their order: starting from default, day switches
  // on, the second day tap finds it on already, then default and night follow. The log texts are
  // compared exactly, including the trailing space after "day" and "night".
  const Case cases[] = {
      {"day", {R"(Style {"style":"Day"})"}, "click day "},
      {"day", {}, nullptr},  // already on: stays on, nothing sent
      {"default", {R"(Style {"style":"Default"})"}, "click default"},
      {"night", {R"(Style {"style":"Night"})"}, "click night "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    Tap("Settings", (std::string("style/tg/") + c.theme).c_str());
    EXPECT_EQ(bus.Take(), c.sent);
    EXPECT_TRUE(On(c.theme));
    std::vector<std::string> clicks;
    // Other lines may be recorded as well, so those starting with "click" are picked out before
    // comparing.
    for (std::string& line : engine::Log::TakeRecorded())
      if (line.rfind("click", 0) == 0) clicks.push_back(std::move(line));
    EXPECT_EQ(clicks, c.logLine ? std::vector<std::string>{c.logLine} : std::vector<std::string>{});
  }
}

}  // namespace
