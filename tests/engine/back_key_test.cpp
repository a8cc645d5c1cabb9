// Back key: the uppermost screen that carries a BackKey decides, by layer and then by scene order;
// its button is pressed through the real input routing, or nothing happens at all. The pause of the
// world: each reason holds on its own, and what runs on real time goes on meanwhile.
#include "engine/back_key.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/animator.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/image.h"
#include "engine/particles.h"
#include "engine/register.h"
#include "engine/template.h"
#include "platform/recording_audio.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using engine::testing::UiWorld;

namespace {

struct Screens : ::testing::Test {
  static void SetUpTestSuite() { RegisterEngineComponents(); }

  // A full-screen screen under `layer` with a button "btn_back" at its centre, counting clicks.
  Object* Screen(Object* layer, const char* name, const char* backButton, int* clicks) {
    Object* s = ui.Box(name, layer, 0, 0, 1440, 2560);
    s->AddComponent<Image>();  // a veil: what lies below gets no tap
    Object* b = ui.Box("btn_back", s, 520, 1080, 400, 400);
    b->AddComponent<Image>();
    b->AddComponent<Button>()->AddListener([clicks] { ++*clicks; });
    auto* key = s->AddComponent<BackKey>();
    key->button = backButton;
    return s;
  }
  Object* TopLayer() {
    Object* top = ui.world.CreateObject("CanvasTop");
    auto* c = top->AddComponent<Canvas>();
    c->sortOrder = 100;
    c->scaleFactor = 0.5f;
    return top;
  }
  // Presses as the window loop does and runs the frame that routes it.
  std::string Press() {
    Object* o = PressBack(ui.world);
    ui.Step();
    return o ? o->parent()->name() : "";
  }

  UiWorld ui;
};

TEST_F(Screens, TheUppermostScreenDecidesByLayerThenBySceneOrder) {
  int below = 0, above = 0, top = 0;
  Object* topLayer = TopLayer();
  Object* dialog = Screen(topLayer, "dialog", "btn_back", &top);  // created first, drawn last
  Screen(ui.canvas, "board", "btn_back", &below);
  Object* pause = Screen(ui.canvas, "pause", "btn_back", &above);
  EXPECT_EQ(Press(), "dialog");
  EXPECT_EQ(top, 1);
  dialog->SetActive(false);
  EXPECT_EQ(Press(), "pause");
  EXPECT_EQ(above, 1);
  pause->SetActive(false);
  EXPECT_EQ(Press(), "board");
  EXPECT_EQ(below, 1);
  EXPECT_EQ(top + above, 2);
}

TEST_F(Screens, AScreenWithoutASafeAnswerStopsTheKeyThere) {
  struct Case {
    const char* what;
    const char* button;  // the key's button path
    bool interactable;   // of that button
  } cases[] = {
      {"no button named", "", true},
      {"a path that is not there", "nothing", true},
      {"its button not usable yet", "btn_back", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int below = 0, offer = 0;
    Object* board = Screen(ui.canvas, "board", "btn_back", &below);
    Object* revive = Screen(ui.canvas, "revive", c.button, &offer);
    revive->Find("btn_back")->GetComponent<Button>()->interactable = c.interactable;
    EXPECT_EQ(Press(), "");
    EXPECT_EQ(below + offer, 0);
    // Without a key of its own the screen does not decide: the one below does (its button is
    // pressed, under the veil of the screen above).
    revive->GetComponent<BackKey>()->SetEnabled(false);
    EXPECT_EQ(Press(), "board");
    board->Destroy();
    revive->Destroy();
    ui.Step();
  }
}

TEST_F(Screens, ThePressGoesThroughTheInputRouting) {
  int clicks = 0;
  Object* s = Screen(ui.canvas, "notice", "btn_back", &clicks);
  // An input mask over the button swallows the key as it swallows a tap.
  Object* mask = ui.Box("img_mask", s, 0, 0, 1440, 2560);
  mask->AddComponent<Image>();
  EXPECT_EQ(Press(), "notice");
  EXPECT_EQ(clicks, 0);
  mask->SetActive(false);
  EXPECT_EQ(Press(), "notice");
  EXPECT_EQ(clicks, 1);
}

TEST(WorldPause, EachReasonHoldsOnItsOwnAndStopsTheSoundWithTheGame) {
  World world;
  platform::RecordingAudio audio;
  world.SetAudio(&audio);
  struct Step {
    PauseReason reason;
    bool on;
    bool paused;  // afterwards
  } steps[] = {{PauseReason::Focus, true, true}, {PauseReason::Game, true, true},  {PauseReason::Focus, false, true},
               {PauseReason::Focus, true, true}, {PauseReason::Game, false, true}, {PauseReason::Focus, false, false},
               {PauseReason::Game, false, false}};
  for (const Step& s : steps) {
    world.SetPaused(s.reason, s.on);
    EXPECT_EQ(world.paused(), s.paused);
    EXPECT_EQ(audio.paused(), s.paused);
    EXPECT_EQ(world.time().timeScale, s.paused ? 0.0f : 1.0f);
  }
}

TEST(WorldPause, AnimatorsAndParticlesOnRealTimeGoOnWhileTheGameStandsStill) {
  RegisterEngineComponents();
  World world;
  auto make = [&](bool unscaled) {
    Object* o = world.CreateObject(unscaled ? "dialog" : "board");
    world.CreateObject("img_box", o);
    auto* a = o->AddComponent<Animator>();
    TemplateContext ctx(o, nullptr, "test");
    a->Load(nlohmann::json::parse(R"({"states": {"in": {"duration": 0.3, "tracks":
              [{"path": "img_box", "prop": "scale", "keys": [[0, 0.5], [0.3, 1]]}]}}})"),
            ctx);
    a->unscaledTime = unscaled;
    a->Play("in");
    auto* ps = world.CreateObject("burst", o)->AddComponent<ParticleSystem>();
    ParticleSettings p = ps->settings();
    p.loop = false;
    p.lifetime = {0.2f, 0.2f};
    p.bursts = {{0, 5}};
    p.duration = 0.05f;
    p.unscaledTime = unscaled;
    ps->SetSettings(p);
    ps->Play();
    return std::pair{a, ps};
  };
  auto [realAnim, realBurst] = make(true);
  auto [gameAnim, gameBurst] = make(false);
  world.Step(0.01f);
  ASSERT_GT(realBurst->particleCount(), 0);
  ASSERT_GT(gameBurst->particleCount(), 0);
  world.SetPaused(PauseReason::Game, true);
  for (int i = 0; i < 30; ++i) world.Step(0.05f);
  EXPECT_FALSE(realAnim->IsPlaying());
  EXPECT_EQ(realBurst->particleCount(), 0) << "the tap burst outlives its lifetime";
  EXPECT_TRUE(gameAnim->IsPlaying());
  EXPECT_GT(gameBurst->particleCount(), 0);
  world.SetPaused(PauseReason::Game, false);
  for (int i = 0; i < 10; ++i) world.Step(0.05f);
  EXPECT_FALSE(gameAnim->IsPlaying());
  EXPECT_EQ(gameBurst->particleCount(), 0);
}

}  // namespace
