// Test scaffolding for the effects and themes: a headless world over the game's data with the
// audio component and a recording sound device, fresh singletons and store per test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/register.h"
#include "game/media/AudioManager.h"
#include "game/media/register_effects.h"
#include "platform/recording_audio.h"
#include "tests/game/screen_fixture.h"

namespace effects_test {

class EffectsTest : public game_test::GameWorldTest {
 protected:
  static void SetUpTestSuite() {
    GameWorldTest::SetUpTestSuite();
    RegisterEffectComponents();
  }
  void SetUp() override {
    GameWorldTest::SetUp();
    NewWorld();
  }
  void TearDown() override {
    world.reset();
    device.reset();
    GameWorldTest::TearDown();
  }
  // A fresh world over the game's data (with the audio component unless the test brings its own
  // scene), over the same store.
  void NewWorld(bool withAudio = true) {
    UseData(FROSTPOP_DATA_DIR);
    device = std::make_unique<platform::RecordingAudio>();
    world->SetAudio(device.get());
    world->SetScreenSize(720, 1280);
    if (withAudio) Build(game_test::kAudioObject);
  }
  // Clips started since the last call, as "clip@source".
  std::vector<std::string> Started() {
    std::vector<std::string> out;
    for (const auto& p : device->TakePlayed()) out.push_back(p.clip + "@" + p.source);
    return out;
  }
  // Scene roots with this name.
  int CountRoots(const std::string& name) const {
    int n = 0;
    for (const auto& r : world->roots()) n += r->name() == name && !r->destroyRequested() ? 1 : 0;
    return n;
  }

  std::unique_ptr<platform::RecordingAudio> device;
};

}  // namespace effects_test
