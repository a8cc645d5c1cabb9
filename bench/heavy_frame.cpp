// The heaviest frame of a game: a full board being shuffled while ice-break effects burst and the
// score counter counts, stepped, walked and drawn by the headless software renderer at the window
// sizes of phones from the small to the large (arguments: width, height).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/input.h"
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

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBursts = 6;          // blocks breaking at once, as in a removal of six
constexpr int kCountedGain = 2500;  // a gain above 1000 counts for about a second

// The start scene played by the driver into a contest, its first board at rest and nothing on top.
class Game {
 public:
  Game(int width, int height) {
    char tmpl[] = "/tmp/frostpop-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    engine::Log::SetEnabled(false);
    engine::Random::Seed(1);
    engine::SetPrefs(engine::Store::Open(dir_.string()));
    platform::WindowOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.standInsHeadless = true;  // the pictures as the game's window draws them
    std::string error;
    window_ = platform::OpenWindow(options, &error);
    if (!window_) return;
    static const bool registered = [] {
      engine::RegisterEngineComponents();
      game::RegisterGameComponents();
      game::RegisterGameDriverCommands();
      return true;
    }();
    (void)registered;
    world_.SetResources(&res_);
    world_.SetAudio(&window_->audio());
    world_.SetScreenSize(window_->renderer().Width(), window_->renderer().Height());
    engine::InstallUiSystems(world_);
    if (!engine::SceneLoader::LoadNow(world_, res_, 0)) return;
    driver_ = std::make_unique<engine::Driver>(world_, res_, window_.get());
    // A returning player: an avatar is stored, so the road is launch screen, menu, contest; the
    // first game's instructions are closed once their countdown allows it.
    Run("kv playerHead head (1)");
    Run("step 40 0.05");
    Run("click Launch/btn_goMain");
    Run("step 40 0.05");
    Run("click Main/menu/btn_pvp");
    Run("step 120 0.05");
    Run("click HowToPlay/btn_ok");
    Run("step 60 0.05");
    if (engine::Object* o = world_.Find("MapManager")) map_ = o->GetComponent<MapManager>();
    if (engine::Object* o = world_.Find("Map/img_pvpMask/root_pvp")) root_ = o;
  }
  ~Game() {
    driver_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool ready() const { return map_ && root_ && map_->AtRest() && map_->model().LiveCount() == 45; }
  std::string why() const {
    if (!window_) return "no headless window";
    if (!map_ || !root_) return "no board engine or board root in the scene";
    return "the contest's first board is not at rest and full";
  }

  // What a player's tap and prop start in one frame: the break effects of six blocks, the score
  // counter towards a larger total, and the shuffle of every block on the board.
  void StartHeavyPhase() {
    EventCenter* bus = EventCenter::Instance();
    int n = 0;
    for (const auto& child : root_->children()) {
      if (n == kBursts) break;
      if (!child->activeInHierarchy()) continue;
      auto info = std::make_shared<ArgBreakInfo>();
      info->pos = child->position();
      info->color = static_cast<CellColor>(n % 5);
      bus->DispatchEvent(EventName::PlayBreakFX, nullptr, info);
      ++n;
    }
    GlobalData::Instance()->totalScore += kCountedGain;
    bus->DispatchEvent(EventName::RefreshScore, nullptr, nullptr);
    bus->DispatchEvent(EventName::Rearrange, nullptr, nullptr);
  }
  bool Shuffling() const { return !map_->AtRest(); }

  // One frame as the windowed loop runs it: the world's step, the draw walk and the drawing, each
  // timed on its own.
  struct Split {
    double step = 0, build = 0, render = 0;
  };
  void Frame(Split* split = nullptr) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    world_.Step(kFrame);
    const auto t1 = Clock::now();
    engine::BuildDrawList(world_, list_);
    const auto t2 = Clock::now();
    window_->renderer().Render(list_);
    if (!split) return;
    const auto t3 = Clock::now();
    split->step += std::chrono::duration<double, std::milli>(t1 - t0).count();
    split->build += std::chrono::duration<double, std::milli>(t2 - t1).count();
    split->render += std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
  platform::RenderStats stats() const { return window_->renderer().Stats(); }
  size_t commands() const { return list_.cmds.size(); }
  // Pixels covered by the last frame's pictures and fills, in screens: how often each pixel is
  // blended on average.
  double Overdraw() const {
    const double w = window_->renderer().Width(), h = window_->renderer().Height();
    double covered = 0;
    for (const platform::DrawCmd& c : list_.cmds) {
      platform::RectF r = c.kind == platform::DrawCmd::Kind::Sprite ? c.sprite.dst
                          : c.kind == platform::DrawCmd::Kind::Fill ? c.fill.dst
                                                                    : c.text.box;
      double x0 = std::max<double>(0, r.x), y0 = std::max<double>(0, r.y);
      double x1 = std::min<double>(w, r.x + r.w), y1 = std::min<double>(h, r.y + r.h);
      if (c.clip) {
        x0 = std::max<double>(x0, c.clip->x);
        y0 = std::max<double>(y0, c.clip->y);
        x1 = std::min<double>(x1, c.clip->x + c.clip->w);
        y1 = std::min<double>(y1, c.clip->y + c.clip->h);
      }
      if (x1 > x0 && y1 > y0) covered += (x1 - x0) * (y1 - y0);
    }
    return covered / (w * h);
  }

 private:
  void Run(const std::string& command) { driver_->Execute(command); }

  std::filesystem::path dir_;
  std::unique_ptr<platform::Window> window_;
  engine::Resources res_{FROSTPOP_DATA_DIR};
  engine::World world_;
  std::unique_ptr<engine::Driver> driver_;
  MapManager* map_ = nullptr;
  engine::Object* root_ = nullptr;
  platform::DrawList list_;
};

// Every iteration is one frame of a shuffle, from the frame of the tap to the blocks' return to
// their slots; a new shuffle, with new bursts and a new count, starts as soon as one ends.
void BM_ShuffleWithBurstsAndCounting(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!game.ready()) {
    state.SkipWithError(game.why().c_str());
    return;
  }
  // One whole shuffle untimed first: every picture of it is rasterised once, as in a real game
  // after the first few frames.
  game.StartHeavyPhase();
  for (int f = 0; f < 600 && game.Shuffling(); ++f) game.Frame();
  const platform::RenderStats before = game.stats();

  double worst = 0, total = 0, overdraw = 0;
  size_t cmds = 0;
  int64_t shuffles = 0;
  Game::Split split;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!game.Shuffling()) {
      game.StartHeavyPhase();
      ++shuffles;
    }
    game.Frame(&split);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, ms);
    total += ms;
    if (game.commands() > cmds) {
      state.PauseTiming();
      cmds = game.commands();
      overdraw = game.Overdraw();
      state.ResumeTiming();
    }
  }
  const platform::RenderStats after = game.stats();
  const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["step_ms"] = split.step / frames;
  state.counters["build_ms"] = split.build / frames;
  state.counters["render_ms"] = split.render / frames;
  state.counters["mean_ms"] = total / frames;  // beside the worst: one slow frame is a visible stutter
  state.counters["worst_ms"] = worst;
  state.counters["max_cmds"] = static_cast<double>(cmds);
  state.counters["overdraw"] = overdraw;
  state.counters["frames/shuffle"] =
      static_cast<double>(state.iterations()) / static_cast<double>(std::max<int64_t>(1, shuffles));
  // Pictures and text blocks made during the timed frames: the counting score is a new text each
  // frame; a picture made here is a cache miss in the middle of play.
  state.counters["sprite_rasters"] = static_cast<double>(after.spriteRasters - before.spriteRasters);
  state.counters["text_rasters"] = static_cast<double>(after.textRasters - before.textRasters);
}

// For scale: the same board at rest with nothing moving, drawn anyway (the windowed loop would
// skip such a frame because its picture did not change).
void BM_BoardAtRest(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!game.ready()) {
    state.SkipWithError(game.why().c_str());
    return;
  }
  for (int f = 0; f < 30; ++f) game.Frame();
  Game::Split split;
  for (auto _ : state) game.Frame(&split);
  const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["render_ms"] = split.render / frames;
  state.counters["cmds"] = static_cast<double>(game.commands());
  state.counters["overdraw"] = game.Overdraw();
}

}  // namespace

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"})->Args({720, 1280})->Args({1080, 1920})->Args({1440, 2560});
}

BENCHMARK(BM_BoardAtRest)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShuffleWithBurstsAndCounting)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
