// The real game, headless, for the fuzz targets that reach it through the driver: the built-in data,
// the start scene, a store in a folder of its own and no renderer (so no command writes a file).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/driver.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/register.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/register.h"
#include "game/ui/base/DiagManager.h"
#include "game/ui/base/LoadingManager.h"
#include "game/ui/base/UIManager.h"
#include "platform/recording_audio.h"

namespace fuzz {

class GameWorld {
 public:
  // One per process: the resources (templates, rasters, synthesised clips) are loaded once and kept.
  static GameWorld& Get() {
    static GameWorld* game = new GameWorld();
    return *game;
  }

  // A fresh start scene over an empty store, so that each input starts from the same game.
  void Begin() {
    std::error_code ec;
    std::filesystem::remove_all(storeDir_, ec);
    engine::SetPrefs(engine::Store::Open(storeDir_));
    // The silent theme: the others synthesise their music at start, which the resources then keep,
    // but a first run must not pay for it on every input.
    engine::Prefs().SetInt("style", 2);
    engine::Random::Seed(1);
    world_ = std::make_unique<engine::World>();
    world_->SetResources(resources_.get());
    world_->SetAudio(&audio_);
    world_->SetScreenSize(720, 1280);
    engine::InstallUiSystems(*world_);
    if (!engine::SceneLoader::LoadNow(*world_, *resources_, 0)) std::abort();
    driver_ = std::make_unique<engine::Driver>(*world_, *resources_, nullptr);
    engine::Log::TakeRecorded();
  }

  // The world, the singletons and the saved values of this input go before it ends: what an input
  // allocates it frees, so libFuzzer's leak check (run again on any input that frees less than it
  // allocates, and slow on the game's heap) stays for the inputs that really leak.
  void End() {
    driver_.reset();
    world_.reset();
    Assets::Scripts::Event::EventCenter::ResetForTests();
    Assets::Scripts::UI::Base::LoadingManager::ResetForTests();
    Assets::Scripts::UI::Base::DiagManager::ResetForTests();
    GlobalData::ResetForTests();
    Assets::Scripts::UI::Base::UIManager::SetInstance(nullptr);
    engine::SetPrefs(nullptr);
    engine::Log::TakeRecorded();
  }

  engine::Driver& driver() { return *driver_; }
  engine::World& world() { return *world_; }

 private:
  GameWorld() {
    engine::Log::SetEcho(false);
    engine::Log::SetEnabled(false);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    game::RegisterGameDriverCommands();
    // Memory-backed where the system has it: every store write is synced.
    const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    storeDir_ = std::string(shm) + "/frostpop-fuzz-" + std::to_string(::getpid());
    resources_ = std::make_unique<engine::Resources>(FROSTPOP_DATA_DIR);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Get().storeDir_, ec);
    });
  }

  std::string storeDir_;
  std::unique_ptr<engine::Resources> resources_;
  platform::RecordingAudio audio_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::Driver> driver_;
};

}  // namespace fuzz
