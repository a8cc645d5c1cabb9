// Drawing only what changed must not show: every frame of a scripted game, drawn by the software
// renderer that redraws only the rectangles differing from its last frame (and copies the part that
// stood still from a picture of its own), is the same picture as that frame drawn whole.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/register.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/board/MapManager.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/register.h"
#include "platform/backend.h"

namespace {

using namespace Assets::Scripts::Event;

constexpr int kW = 360, kH = 640;
constexpr float kFrame = 1.0f / 60.0f;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DamageFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/frostpop-damage-XXXXXX";
    dir_ = mkdtemp(tmpl);
    engine::Log::SetEnabled(false);
    engine::Random::Seed(3);
    engine::SetPrefs(engine::Store::Open(dir_.string()));
    static const bool registered = [] {
      engine::RegisterEngineComponents();
      game::RegisterGameComponents();
      game::RegisterGameDriverCommands();
      return true;
    }();
    (void)registered;
    std::string error;
    platform::WindowOptions options;
    options.headless = true;
    options.width = kW;
    options.height = kH;
    options.keepStillAfter = 0;  // the picture of the still part whenever there is one
    damaged_ = platform::OpenWindow(options, &error);
    ASSERT_TRUE(damaged_) << error;
    options.drawDamage = false;
    options.keepStillAfter = 1e9;
    whole_ = platform::OpenWindow(options, &error);
    ASSERT_TRUE(whole_) << error;
    world_.SetResources(&res_);
    world_.SetAudio(&damaged_->audio());
    world_.SetScreenSize(kW, kH);
    engine::InstallUiSystems(world_);
    ASSERT_TRUE(engine::SceneLoader::LoadNow(world_, res_, 0));
    driver_ = std::make_unique<engine::Driver>(world_, res_, damaged_.get());
  }
  void TearDown() override {
    driver_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Steps and draws `n` frames, each by both renderers, and compares the pictures. A difference
  // leaves both pictures in the temporary folder for a look.
  void Frames(int n, const char* phase, float dt = kFrame) {
    for (int i = 0; i < n && !HasFatalFailure(); ++i) {
      world_.Step(dt);
      Draw(phase);
    }
  }
  void Draw(const char* phase) {
    engine::BuildDrawList(world_, list_);
    damaged_->renderer().Render(list_);
    whole_->renderer().Render(list_);
    ++frame_;
    const std::string base = (std::filesystem::temp_directory_path() / "frostpop-damage-").string();
    const std::string got = base + "got.png", want = base + "want.png";
    std::string error;
    ASSERT_TRUE(damaged_->renderer().SavePng(got, &error)) << error;
    ASSERT_TRUE(whole_->renderer().SavePng(want, &error)) << error;
    // The same pixels make the same file: the encoder is deterministic.
    const bool same = ReadAll(got) == ReadAll(want);
    ASSERT_TRUE(same) << phase << ", frame " << frame_ << ": see " << got << " and " << want;
  }
  void Run(const std::string& command) {
    const nlohmann::json r = driver_->Execute(command);
    ASSERT_TRUE(r.value("ok", false)) << command << " -> " << r.dump();
    Draw(command.c_str());
  }
  void TapAt(engine::Vec2 px) {
    world_.QueuePointer({engine::PointerEvent::Type::Down, px, 0});
    world_.QueuePointer({engine::PointerEvent::Type::Up, px, 0});
  }

  std::filesystem::path dir_;
  std::unique_ptr<platform::Window> damaged_, whole_;
  engine::Resources res_{FROSTPOP_DATA_DIR};
  engine::World world_;
  std::unique_ptr<engine::Driver> driver_;
  platform::DrawList list_;
  int frame_ = 0;
};

// The launch screen's entrance over the falling snow, the menu, the instructions, then a contest:
// taps on blocks (groups breaking with their effects, columns falling, the score counting), and a
// shuffle of the whole board under bursts.
TEST_F(DamageFramesTest, EveryFrameOfAScriptedGameEqualsTheFrameDrawnWhole) {
  Run("kv playerHead head (1)");
  Frames(30, "launch");
  Run("click Launch/btn_goMain");
  Frames(30, "main menu");
  Run("click Main/menu/btn_pvp");
  Frames(60, "instructions", 0.05f);  // its countdown lets it close after a few seconds
  Run("click HowToPlay/btn_ok");
  Frames(20, "board");
  engine::Object* root = world_.Find("Map/img_pvpMask/root_pvp");
  ASSERT_NE(root, nullptr);
  for (int tap = 0; tap < 5 && !HasFatalFailure(); ++tap) {
    std::vector<engine::Object*> live;
    for (const auto& child : root->children())
      if (child->activeInHierarchy()) live.push_back(child.get());
    ASSERT_FALSE(live.empty());
    TapAt(engine::ScreenCenter(*live[(live.size() * (2 * tap + 1)) / 11]));
    Frames(20, "play");
  }
  EventCenter* bus = EventCenter::Instance();
  int n = 0;
  for (const auto& child : root->children()) {
    if (n == 4) break;
    if (!child->activeInHierarchy()) continue;
    auto info = std::make_shared<ArgBreakInfo>();
    info->pos = child->position();
    info->color = static_cast<CellColor>(n++ % 5);
    bus->DispatchEvent(EventName::PlayBreakFX, nullptr, info);
  }
  GlobalData::Instance()->totalScore += 2500;
  bus->DispatchEvent(EventName::RefreshScore, nullptr, nullptr);
  bus->DispatchEvent(EventName::Rearrange, nullptr, nullptr);
  Frames(40, "shuffle");
  // The comparison is only worth something if most frames were drawn as damage.
  const platform::RenderStats stats = damaged_->renderer().Stats();
  EXPECT_GT(stats.damageFrames, uint64_t(frame_) / 3) << "of " << frame_;
}

}  // namespace
