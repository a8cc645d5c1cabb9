// The settings screen, used by tapping its sliders, mute button and theme toggles, and what of it a
// restart of the program keeps: the volumes, the theme and its music.
#include <string>

#include "tests/e2e/contest.h"

namespace {

// The fallback of -1 equals none of the volumes expected here, so an object without a value fails
// the comparison, where 0 would pass for a muted slider.
float SliderValue(e2e::Session& s, const std::string& path) {
  return s.Find(path).value("value", -1.0f);
}
bool IsOn(e2e::Session& s, const std::string& path) {
  return s.Find(path).value("isOn", false);
}

// Taps a slider's track at a fraction of its width, in layout units (origin bottom-left).
void TapSlider(e2e::Session& s, const std::string& path, double fraction) {
  nlohmann::json r = s.Find(path + "/track")["rect"];
  // The layout is 2560 units high whatever the surface. At the default 720x1280 the factor is 2560
  // / 1280 = 2, so a point at pixel (360, 320) from the bottom left is tapped at (720, 1920): tap
  // counts y from the top, hence the flip below.
  const double scale = 2560.0 / s.height();
  const double x = r.value("x", 0.0) + fraction * r.value("w", 0.0);
  const double y = r.value("y", 0.0) + r.value("h", 0.0) / 2;
  nlohmann::json hit = s.Ok("tap " + std::to_string(x * scale) + " " + std::to_string((s.height() - y) * scale));
  EXPECT_NE(hit.value("target", std::string()).find(path.substr(path.rfind('/') + 1)), std::string::npos) << hit.dump();
}

// Returns the first "bgm" entry of the answer, or null when there is none, so callers assert
// is_object() before reading its fields.
nlohmann::json MusicStarted(e2e::Session& s) {
  // The answer needs a name: looping over a member of the temporary would leave the loop with a
  // dangling reference.
  const nlohmann::json answer = s.Ok("sounds");
  for (const auto& played : answer["sounds"])
    if (played.value("source", std::string()) == "bgm") return played;
  return nullptr;
}

TEST(Settings, VolumesAndThemeSurviveARestart) {
  e2e::TempDir dir;
  float music = 0;
  {
    // The end of this block destroys the session, which sends quit and waits for the process, so
    // the second run opens the folder only after the first has ended.
    e2e::Session s(dir.str(), 2);
    ASSERT_TRUE(e2e::AwaitScreen(s, "SelectHead"));
    nlohmann::json first = MusicStarted(s);
    ASSERT_TRUE(first.is_object()) << "the night theme's music plays from the start";
    EXPECT_EQ(first["clip"], "yuenangu");
    s.Click("SelectHead/img_panel/heads/head (4)");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Launch"));
    s.Click("Launch/btn_goMain");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Main"));
    s.Click("Main/menu/btn_settings");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Settings"));

    // A first run: half volumes and the night theme.
    EXPECT_FLOAT_EQ(SliderValue(s, "Settings/slider_bgm"), 0.5f);
    EXPECT_FLOAT_EQ(SliderValue(s, "Settings/slider_sfx"), 0.5f);
    EXPECT_TRUE(IsOn(s, "Settings/style/tg/night"));
    EXPECT_FALSE(IsOn(s, "Settings/style/tg/day"));

    TapSlider(s, "Settings/slider_bgm", 0.8);
    // The tap lands only near 0.8, so the value the slider reports becomes the exact reference for
    // the store, the music and the second run.
    music = SliderValue(s, "Settings/slider_bgm");
    EXPECT_NEAR(music, 0.8f, 0.05f);
    EXPECT_FLOAT_EQ(s.Ok("kv bgm")["float"].get<float>(), music);

    s.Click("Settings/btn_muteSfx");
    // Zero differs from the first run's 0.5, so finding it after the restart proves it was stored.
    EXPECT_FLOAT_EQ(SliderValue(s, "Settings/slider_sfx"), 0.0f);
    EXPECT_FLOAT_EQ(s.Ok("kv sfx")["float"].get<float>(), 0.0f);

    s.Click("Settings/style/tg/day");
    s.Step(4, 0.05);
    EXPECT_TRUE(IsOn(s, "Settings/style/tg/day"));
    EXPECT_FALSE(IsOn(s, "Settings/style/tg/night")) << "the themes are one choice";
    EXPECT_EQ(s.Ok("kv style")["int"], 1);
    EXPECT_TRUE(s.Active("StyleManager/Background/go_day"));
    EXPECT_FALSE(s.Active("StyleManager/Background/go_night"));
    nlohmann::json day = MusicStarted(s);
    ASSERT_TRUE(day.is_object()) << "the day theme has music of its own";
    EXPECT_EQ(day["clip"], "game");
    EXPECT_FLOAT_EQ(day["volume"].get<float>(), music);

    s.Click("Settings/btn_close");
    ASSERT_TRUE(e2e::AwaitScreen(s, "Main"));
  }

  e2e::Session again(dir.str(), 2);
  ASSERT_TRUE(e2e::AwaitScreen(again, "Launch"));
  // Checked before the settings screen is opened, so theme and volume must have been applied
  // without its help.
  nlohmann::json start = MusicStarted(again);
  ASSERT_TRUE(start.is_object());
  EXPECT_EQ(start["clip"], "game") << "the stored day theme chooses the music";
  EXPECT_FLOAT_EQ(start["volume"].get<float>(), music);
  EXPECT_TRUE(again.Active("StyleManager/Background/go_day"));
  EXPECT_FALSE(again.Active("StyleManager/Background/go_night"));

  again.Click("Launch/btn_goMain");
  ASSERT_TRUE(e2e::AwaitScreen(again, "Main"));
  again.Click("Main/menu/btn_settings");
  ASSERT_TRUE(e2e::AwaitScreen(again, "Settings"));
  EXPECT_FLOAT_EQ(SliderValue(again, "Settings/slider_bgm"), music);
  EXPECT_FLOAT_EQ(SliderValue(again, "Settings/slider_sfx"), 0.0f);
  EXPECT_TRUE(IsOn(again, "Settings/style/tg/day"));
  EXPECT_FALSE(IsOn(again, "Settings/style/tg/night"));
  EXPECT_FALSE(IsOn(again, "Settings/style/tg/default"));
  // Showing the screen again leaves the stored values as they were.
  EXPECT_FLOAT_EQ(again.Ok("kv bgm")["float"].get<float>(), music);
  EXPECT_EQ(again.Ok("kv style")["int"], 1);
}

}  // namespace
