// Colour themes: the stored theme at start (night when none), each theme's tint, decorations and
// music, what is stored, values outside the three themes, and the theme objects of the start scene.
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/image.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "game/board/register.h"
#include "game/core/EventCenter.h"
#include "game/levels/register.h"
#include "game/media/Feedback.h"
#include "game/media/StyleManager.h"
#include "game/register.h"
#include "tests/game/effects_fixture.h"

using namespace Assets::Scripts::Event;

namespace effects_test {
namespace {

// Drives a StyleManager on a small built scene and checks how the stored "style" preference and
// Style events change the background tint, the two decoration objects and the music. Start builds
// the scene and finds the component, Send dispatches an event through the EventCenter, and
// ExpectLook compares the result with an expected look. A preference meant for the first look has
// to be set before Start. The last test loads the real start scene instead. Here go_day is active
// and go_night is not, so a night start has to flip both.
const char* kStyle = R"({
  "name": "StyleManager",
  "components": [{"type": "StyleManager", "img_bg": "bg/img_bg", "go_night": "bg/go_night", "go_day": "bg/go_day"}],
  "children": [{"name": "bg", "components": [{"type": "Canvas", "sortOrder": -10, "matchHeight": true}], "children": [
    {"name": "img_bg", "components": [{"type": "Image"}]},
    {"name": "go_night", "active": false},
    {"name": "go_day", "active": true}
  ]}]
})";

struct Look {
  platform::Color8 tint;
  const char* music;  // the clip on the music source, "" when it is stopped
  bool day, night;
};

class StyleTest : public EffectsTest {
 protected:
  // A failed ASSERT returns only from this helper, so the test body would go on with a null style.
  void Start() {
    Build(kStyle);
    style = world->Find("StyleManager")->GetComponent<StyleManager>();
    ASSERT_NE(style, nullptr);
  }
  // The cast lets a test send a number that is no theme, such as 7.
  void Send(int value) {
    auto arg = std::make_shared<ArgStyle>();
    arg->style = static_cast<Style>(value);
    EventCenter::Instance()->DispatchEvent(EventName::Style, nullptr, arg);
  }
  void ExpectLook(const Look& want) {
    platform::Color8 tint = engine::ToColor8(world->Find("bg/img_bg")->GetComponent<engine::Image>()->color);
    EXPECT_EQ(tint.r, want.tint.r);
    EXPECT_EQ(tint.g, want.tint.g);
    EXPECT_EQ(tint.b, want.tint.b);
    EXPECT_EQ(tint.a, want.tint.a);
    EXPECT_EQ(world->Find("bg/go_day")->activeSelf(), want.day);
    EXPECT_EQ(world->Find("bg/go_night")->activeSelf(), want.night);
    engine::AudioSource* bgm = AudioManager::Instance()->as_bgm.get();
    const bool playing = bgm->isPlaying();
    // An empty name has the terminating zero as its first character, so the source must then be
    // stopped. The clip is compared only while something plays.
    EXPECT_EQ(playing, *want.music != 0);
    if (playing) {
      EXPECT_EQ(bgm->clip(), res->LoadClip(std::string("Audio/") + want.music));
    }
  }
  StyleManager* style = nullptr;
};

// Tints are compared as bytes: a nightColor.r of 0.1686275 * 255 gives 43, and a dayColor.r of
// 0.3921569 * 255 gives 100.
const Look kNight{{43, 43, 43, 255}, "yuenangu", false, true};
const Look kDay{{100, 255, 255, 255}, "game", true, false};
const Look kDefault{{255, 255, 255, 255}, "", false, false};

TEST_F(StyleTest, FirstStartIsNightAndStoresIt) {
  ASSERT_FALSE(engine::Prefs().HasKey("style"));
  Start();
  ExpectLook(kNight);
  // The fallback of -1 tells a missing key apart from a stored 0, which is night.
  EXPECT_EQ(engine::Prefs().GetInt("style", -1), 0);
  EXPECT_EQ(Started(), std::vector<std::string>{"yuenangu@bgm"});
  EXPECT_FLOAT_EQ(style->nightColor.r, 0.1686275f);
  EXPECT_FLOAT_EQ(style->dayColor.r, 0.3921569f);
}

TEST_F(StyleTest, EachThemeShowsItsLookAndIsStored) {
  Start();
  // Drops the night music that Start began, so the first row sees only what its own event starts.
  Started();
  struct Step {
    int style;
    Look look;
    std::vector<std::string> started;
  };
  // Each row continues from the look the row before left: 1 sent twice starts "game" once, 2
  // silences it, and the next 1 has to start the same clip again.
  for (const Step& s : {Step{1, kDay, {"game@bgm"}}, Step{1, kDay, {}}, Step{2, kDefault, {}},
                        Step{1, kDay, {"game@bgm"}}, Step{0, kNight, {"yuenangu@bgm"}}, Step{0, kNight, {}}}) {
    Send(s.style);
    ExpectLook(s.look);
    EXPECT_EQ(engine::Prefs().GetInt("style", -1), s.style);
    // The same music again plays on; a change, or a return from silence, starts it from the beginning.
    EXPECT_EQ(Started(), s.started) << s.style;
  }
}

TEST_F(StyleTest, AValueOutsideTheThemesIsStoredButChangesNothingVisible) {
  Start();
  Send(1);
  Started();
  Send(7);
  ExpectLook(kDay);
  EXPECT_EQ(engine::Prefs().GetInt("style", -1), 7);
  EXPECT_TRUE(Started().empty());
  // Started again with 7 stored, nothing is applied over the scene's own state.
  world.reset();
  NewWorld();
  Start();
  // go_day is active in kStyle itself, so this alone would also fit the day theme; the silent
  // music source rules that out, since day would play "game".
  EXPECT_EQ(world->Find("bg/go_day")->activeSelf(), true);
  EXPECT_FALSE(AudioManager::Instance()->as_bgm->isPlaying());
}

TEST_F(StyleTest, TheStoredThemeIsAppliedAtStart) {
  engine::Prefs().SetInt("style", 2);
  Start();
  ExpectLook(kDefault);
  world.reset();
  NewWorld();
  engine::Prefs().SetInt("style", 1);
  Start();
  ExpectLook(kDay);
}

TEST_F(StyleTest, AStyleEventWithoutItsRecordChangesNothing) {
  Start();
  EventCenter::Instance()->DispatchEvent(EventName::Style, nullptr, nullptr);
  ExpectLook(kNight);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Style needs an ArgStyle record; the theme stays as it is"});
}

TEST_F(StyleTest, TheStartSceneCarriesTheThemeAndTheParticleObjects) {
  world.reset();
  NewWorld(false);
  game::RegisterGameComponents();
  RegisterBoardComponents();
  RegisterLevelComponents();
  ASSERT_TRUE(engine::SceneLoader::LoadNow(*world, *res, 0));
  Step();
  auto* s = world->Find("StyleManager")->GetComponent<StyleManager>();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->img_bg);
  // Comparing addresses proves that the paths in the scene data led to these very objects, not
  // just to some image.
  EXPECT_EQ(&s->img_bg->object(), world->Find("Background/img_bg"));
  EXPECT_EQ(s->img_bg->spriteName(), "atlas_ui/bg_main");
  EXPECT_FALSE(s->img_bg->raycastTarget);
  EXPECT_EQ(s->go_night.get(), world->Find("Background/go_night"));
  EXPECT_EQ(s->go_day.get(), world->Find("Background/go_day"));
  EXPECT_TRUE(s->go_night->activeSelf());
  EXPECT_FALSE(s->go_day->activeSelf());
  // With no theme stored the real scene also starts as night, hence the red value of 43.
  EXPECT_EQ(engine::ToColor8(s->img_bg->color).r, 43);
  auto* f = world->Find("Feedback")->GetComponent<Feedback>();
  ASSERT_NE(f, nullptr);
  for (const char* path : {"Launch", "Main", "Win", "Common/cooool"}) {
    engine::Object* o = f->GetPS(path);
    ASSERT_NE(o, nullptr) << path;
    // The first frame opened the launch screen, which shows its snow.
    EXPECT_EQ(o->activeSelf(), std::string(path) == "Launch") << path;
    // Three of the four effect objects are inactive at this point, and their particle systems must
    // be found all the same.
    std::vector<engine::ParticleSystem*> systems;
    o->GetComponentsInChildren<engine::ParticleSystem>(systems);
    EXPECT_FALSE(systems.empty()) << path;
    for (auto* ps : systems) EXPECT_TRUE(ps->settings().loop) << path;
  }
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace effects_test
