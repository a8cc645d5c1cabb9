// Particle systems: bursts, lifetimes, gravity, the pool bound, seeds, prewarm, spaces and drawing.
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/template.h"
#include "engine/world.h"
#include "platform/backend.h"

using namespace engine;
using nlohmann::json;

namespace {

struct Particles : ::testing::Test {
  void SetUp() override {
    sprite->name = "test/dot";
    sprite->width = 10;
    sprite->height = 20;
  }

  // A system at the scene root (world units) configured by template fields; it does not play by itself.
  ParticleSystem* Make(const char* fields, const char* name = "fx") {
    Object* o = world.CreateObject(name);
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    TemplateContext ctx(o, nullptr, "test");
    json j = json::parse(fields);
    j["playOnAwake"] = false;
    j["sprite"] = "test/dot";
    ps->Load(j, ctx);
    EXPECT_TRUE(ctx.warnings().empty()) << ctx.warnings().front();
    ps->SetSprite(sprite);
    o->SetActive(true);
    return ps;
  }
  void Run(float seconds, float dt = 0.01f) {
    for (long i = std::lround(seconds / dt); i > 0; --i) world.Step(dt);
  }

  World world;
  std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();
};

TEST_F(Particles, BurstSpawnsItsCountWhichDieAfterTheirLifetime) {
  auto* ps = Make(R"({"duration": 0.2, "bursts": [[0, 12]], "lifetime": 0.45, "startSpeed": 1})");
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();
  EXPECT_TRUE(world.HasPerFrameWork());
  world.Step(0.1f);
  EXPECT_EQ(ps->particleCount(), 12);  // the tap shows in the frame of the tap
  world.Step(0.1f);
  world.Step(0.1f);
  EXPECT_FALSE(ps->isEmitting());  // the cycle is over, the particles fly on
  EXPECT_EQ(ps->particleCount(), 12);
  ps->Play();  // a second tap bursts again on top
  world.Step(0.1f);
  EXPECT_EQ(ps->particleCount(), 24);
  world.Step(0.2f);  // the first twelve are 0.5 s old, past their 0.45 s
  EXPECT_EQ(ps->particleCount(), 12);
  world.Step(0.4f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_FALSE(world.HasPerFrameWork());
}

TEST_F(Particles, GravityPullsDownAndTheConeAimsTheStart) {
  auto* still = Make(R"({"bursts": [[0, 1]], "lifetime": 5, "startSpeed": 0, "gravity": 10})");
  auto* cone = Make(R"({"bursts": [[0, 50]], "lifetime": 5, "startSpeed": [1, 2],
                        "direction": {"angle": 90, "spread": 90}})");
  auto* dragged = Make(R"({"bursts": [[0, 1]], "lifetime": 5, "startSpeed": 2, "direction": {"angle": 0, "spread": 0},
                           "drag": 1})");
  still->Play();
  cone->Play();
  dragged->Play();
  world.Step(0.01f);  // born at the origin
  Run(1.0f);
  Vec2 p = still->ParticlePosition(0);
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_NEAR(p.y, -5.0f, 0.1f);  // ½·g·t²
  ASSERT_EQ(cone->particleCount(), 50);
  for (int i = 0; i < 50; ++i) {
    Vec2 q = cone->ParticlePosition(i);
    EXPECT_GT(q.y, 0);
    EXPECT_LE(std::fabs(q.x), q.y * 1.0001f) << i;  // within 45° either side of straight up
  }
  // Speed decays as e^(−t): distance 2·(1 − e^(−1)) instead of 2.
  EXPECT_NEAR(dragged->ParticlePosition(0).x, 2 * (1 - std::exp(-1.0f)), 0.02f);
}

TEST_F(Particles, SameSeedSameParticlesOtherSeedOthers) {
  const char* fields = R"({"bursts": [[0, 20]], "lifetime": [1, 2], "startSpeed": [1, 3], "shape": {"type": "circle",
                           "radius": 0.5}})";
  auto positions = [&](uint64_t seed) {
    Random::Seed(seed);
    auto* ps = Make(fields);
    ps->Play();
    Run(0.3f);
    std::vector<float> out;
    for (int i = 0; i < ps->particleCount(); ++i) {
      out.push_back(ps->ParticlePosition(i).x);
      out.push_back(ps->ParticlePosition(i).y);
    }
    ps->object().Destroy();
    return out;
  };
  auto a = positions(42);
  ASSERT_EQ(a.size(), 40u);
  EXPECT_EQ(positions(42), a);
  EXPECT_NE(positions(43), a);
}

TEST_F(Particles, CountNeverExceedsMaxParticles) {
  auto* ps =
      Make(R"({"duration": 1, "loop": true, "maxParticles": 5, "bursts": [[0, 20]], "rate": 100, "lifetime": 3})");
  ps->Play();
  for (int i = 0; i < 30; ++i) {
    world.Step(0.05f);
    ASSERT_LE(ps->particleCount(), 5);
  }
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(Particles, PrewarmedSnowIsAlreadyFallingAndHidesWithItsObject) {
  const char* snow = R"({"duration": 2, "loop": true, "prewarm": true, "rate": 20, "lifetime": 3, "startSpeed": 0.5,
                         "direction": {"angle": -90, "spread": 20}, "shape": {"type": "box", "size": [6, 0]}})";
  auto* ps = Make(snow);
  ps->Play();
  // Rate × lifetime: the steady number of flakes, present before the first frame is drawn.
  EXPECT_NEAR(ps->particleCount(), 60, 2);
  Run(5.0f, 0.1f);
  EXPECT_NEAR(ps->particleCount(), 60, 2);
  EXPECT_TRUE(world.HasPerFrameWork());
  ps->object().SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  world.Step(0.1f);
  EXPECT_FALSE(world.HasPerFrameWork());  // a hidden effect keeps nothing awake
  auto* cold = Make(R"({"duration": 2, "loop": true, "rate": 20, "lifetime": 3})", "cold");
  cold->Play();
  EXPECT_EQ(cold->particleCount(), 0);
}

// The ambient pace slows looping systems only: snow held still stops keeping the world awake,
// while a one-shot effect in the same frame runs on at full speed.
TEST_F(Particles, AmbientPaceHoldsLoopingSystemsButNotEffects) {
  auto* snow = Make(R"({"duration": 2, "loop": true, "rate": 20, "lifetime": 30, "startSpeed": 1,
                        "direction": {"angle": -90, "spread": 0}})", "snow");
  auto* fx = Make(R"({"duration": 5, "bursts": [[0, 1]], "lifetime": 5, "startSpeed": 1,
                      "direction": {"angle": -90, "spread": 0}})", "fx");
  snow->Play();
  fx->Play();
  Run(0.5f, 0.1f);
  const float snowY = snow->ParticlePosition(0).y, fxY = fx->ParticlePosition(0).y;
  world.time().ambientPace = 0.5f;
  Run(1.0f, 0.1f);
  EXPECT_NEAR(snow->ParticlePosition(0).y - snowY, -0.5f, 1e-3f);
  EXPECT_NEAR(fx->ParticlePosition(0).y - fxY, -1.0f, 1e-3f);

  world.time().ambientPace = 0;
  const int flakes = snow->particleCount();
  const float heldY = snow->ParticlePosition(0).y;
  fx->Stop(true);
  world.Step(0.1f);
  EXPECT_FALSE(world.HasPerFrameWork());
  Run(1.0f, 0.1f);
  EXPECT_EQ(snow->particleCount(), flakes);
  EXPECT_EQ(snow->ParticlePosition(0).y, heldY);

  world.time().ambientPace = 1;
  world.Step(0.1f);
  EXPECT_TRUE(world.HasPerFrameWork());
  EXPECT_LT(snow->ParticlePosition(0).y, heldY);
}

TEST_F(Particles, DrawsOneTintedSpritePerLiveParticle) {
  auto* ps = Make(R"({"bursts": [[0, 7]], "lifetime": 1, "startSpeed": 0, "startSize": 0.5, "startRotation": 90,
                      "startColor": "#ff0000", "colorOverLife": [[0, "#ffffffff"], [1, "#ffffff00"]]})");
  ps->color = {1, 1, 1, 0.5f};
  ps->Play();
  world.Step(0.5f);  // born, no older
  world.Step(0.5f);  // half their life: half the gradient's alpha
  ASSERT_EQ(ps->particleCount(), 7);

  // Through the real walk: the root object is drawn in world space.
  platform::DrawList walked;
  BuildDrawList(world, walked);
  EXPECT_EQ(walked.cmds.size(), 7u);

  Placement where;
  where.toScreen = {100, 0, 0, -100, 500, 400};  // 100 px per unit, y down
  where.alpha = 0.5f;
  where.clip = Rect{0, 0, 300, 300};
  platform::DrawList list;
  ps->Draw(list, where);
  ASSERT_EQ(list.cmds.size(), 7u);
  for (const auto& cmd : list.cmds) {
    ASSERT_EQ(cmd.kind, platform::DrawCmd::Kind::Sprite);
    EXPECT_EQ(cmd.sprite.image, sprite.get());
    EXPECT_FLOAT_EQ(cmd.sprite.dst.w, 50);   // 0.5 units
    EXPECT_FLOAT_EQ(cmd.sprite.dst.h, 100);  // the sprite is twice as tall as wide
    EXPECT_FLOAT_EQ(cmd.sprite.dst.x + cmd.sprite.dst.w / 2, 500);
    EXPECT_FLOAT_EQ(cmd.sprite.dst.y + cmd.sprite.dst.h / 2, 400);
    EXPECT_NEAR(cmd.sprite.rotationDeg, -90, 1e-3);  // a quarter turn counter-clockwise on screen too
    EXPECT_EQ(cmd.sprite.tint.r, 255);
    EXPECT_EQ(cmd.sprite.tint.g, 0);
    EXPECT_NEAR(cmd.sprite.tint.a, 255 * 0.5 * 0.5 * 0.5, 1.5);  // life × graphic × placement
    ASSERT_TRUE(cmd.clip.has_value());
    EXPECT_EQ(cmd.clip->w, 300);
  }
}

TEST_F(Particles, WorldSpaceParticlesStayBehindWhenTheObjectMoves) {
  const char* still = R"({"bursts": [[0, 1]], "lifetime": 5, "startSpeed": 0, "startSize": 0.1, "space": "%s"})";
  char local[256], worldSpace[256];
  std::snprintf(local, sizeof local, still, "local");
  std::snprintf(worldSpace, sizeof worldSpace, still, "world");
  ParticleSystem* systems[] = {Make(local, "local"), Make(worldSpace, "world")};
  for (auto* ps : systems) ps->Play();
  world.Step(0.1f);
  auto centreX = [](ParticleSystem* ps) {
    platform::DrawList list;
    ps->Draw(list, PlacementOf(ps->object()));
    return list.cmds.at(0).sprite.dst.x + list.cmds.at(0).sprite.dst.w / 2;
  };
  float before[2] = {centreX(systems[0]), centreX(systems[1])};
  for (auto* ps : systems) ps->object().rect().anchoredPosition = {1, 0};  // one world unit to the right
  float ppu = world.PixelsPerWorldUnit();
  EXPECT_NEAR(centreX(systems[0]) - before[0], ppu, 0.01f);
  EXPECT_NEAR(centreX(systems[1]) - before[1], 0, 0.01f);
}

TEST_F(Particles, BadFieldsAreReported) {
  Log::SetEcho(false);
  Object* o = world.CreateObject("bad");
  auto* ps = o->AddComponent<ParticleSystem>();
  TemplateContext ctx(o, nullptr, "bad");
  ps->Load(json::parse(R"({"sprite": "a/b", "lifetime": "long", "bursts": [[0]], "shape": {"type": "star"},
                           "space": "galaxy", "maxParticles": 1000000000})"),
           ctx);
  EXPECT_EQ(ctx.warnings().size(), 5u);
  EXPECT_LE(ps->settings().maxParticles, 10000);
  Log::TakeRecorded();
  Log::SetEcho(true);
}

// A number beyond what an effect can mean is named with its template and field, and none of the
// template's settings are taken: a prewarm of 1e30 seconds would never end, before the first frame.
TEST_F(Particles, NumbersOutOfBoundsAreNamedAndNothingIsApplied) {
  Log::SetEcho(false);
  const char* cases[][2] = {
      {R"({"duration": 1e30, "loop": true, "prewarm": true})", "\"duration\""},
      {R"({"lifetime": 1e30, "loop": true, "prewarm": true})", "\"lifetime\""},
      {R"({"lifetime": [0.5, 1e39]})", "\"lifetime\""},
      {R"({"duration": -1})", "\"duration\""},
      {R"({"rate": 1e12})", "\"rate\""},
      {R"({"maxParticles": 1e12})", "\"maxParticles\""},
      {R"({"startSpeed": 1e39})", "\"startSpeed\""},
      {R"({"gravity": -1e39})", "\"gravity\""},
      {R"({"drag": 1e9})", "\"drag\""},
      {R"({"bursts": [[0, 1e12]]})", "\"bursts\""},
      {R"({"bursts": [[1e30, 1]]})", "\"bursts\""},
      {R"({"direction": {"angle": 1e39}})", "\"direction\""},
      {R"({"shape": {"type": "circle", "radius": 1e39}})", "\"shape\""},
      {R"({"sizeOverLife": [[0, 1e39]]})", "\"sizeOverLife\""},
  };
  for (auto& [fields, name] : cases) {
    Object* o = world.CreateObject("bad");
    auto* ps = o->AddComponent<ParticleSystem>();
    const ParticleSettings before = ps->settings();
    TemplateContext ctx(o, nullptr, "Prefab/fx/bad");
    json j = json::parse(fields);
    j["sprite"] = "a/b";
    j["playOnAwake"] = false;
    j["duration"] = j.value("duration", 3.0);  // a good field next to the bad one is not taken either
    ps->Load(j, ctx);
    ASSERT_EQ(ctx.warnings().size(), 1u) << fields;
    EXPECT_NE(ctx.warnings()[0].find(name), std::string::npos) << ctx.warnings()[0];
    const std::vector<std::string> lines = Log::TakeRecorded();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Prefab/fx/bad"), std::string::npos) << lines.back();
    EXPECT_EQ(ps->settings().duration, before.duration) << fields;
    EXPECT_EQ(ps->settings().lifetime.max, before.lifetime.max) << fields;
    EXPECT_EQ(ps->settings().loop, before.loop) << fields;
    EXPECT_EQ(ps->settings().maxParticles, before.maxParticles) << fields;
    ps->Play();  // returns: nothing of the template was applied
    o->Destroy();
    world.Step(0.01f);
  }
  Log::SetEcho(true);
}

}  // namespace
