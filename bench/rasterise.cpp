// Cost of rasterising each sprite atlas at phone size through SDL2_image (what a cold start pays),
// the biggest pictures one by one, a first frame's batch on 1 and 4 threads, and the same batch
// read back from the disk cache (what a warm start pays instead).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "art/sprites.h"
#include "platform/backend.h"
#include "platform/disk_cache.h"
#include "platform/sdl/svg_raster.h"

namespace {

// A 1080 × 1920 phone: the 1440 × 2560 reference layout at three quarters.
constexpr double kPhoneScale = 1920.0 / 2560.0;

// w and h are the target size in pixels; image.width and image.height keep the size the sprite was
// built at. The zeros stay when a sprite could not be built.
struct Picture {
  platform::SvgImage image;
  int w = 0, h = 0;
};

// A sprite that BuildSprite does not deliver comes back as a nameless 0 × 0 picture, not as an
// error, and the callers still put it in their lists.
Picture Make(const std::string& atlas, const std::string& sprite) {
  Picture p;
  if (auto built = art::BuildSprite(atlas, sprite)) {
    p.image.name = atlas + "/" + sprite;
    p.image.svg = std::move(built->svg);
    p.image.width = static_cast<float>(built->width);
    p.image.height = static_cast<float>(built->height);
    // Rounding can reach zero for a sliver, hence the floor of one pixel: a width of 100 gives 75,
    // a width of 0.5 gives 0.375, rounds to 0 and becomes 1.
    p.w = std::max(1, static_cast<int>(std::lround(built->width * kPhoneScale)));
    p.h = std::max(1, static_cast<int>(std::lround(built->height * kPhoneScale)));
  }
  return p;
}

std::vector<Picture> Atlas(const std::string& atlas) {
  std::vector<Picture> out;
  for (const std::string& sprite : art::SpriteNames(atlas)) out.push_back(Make(atlas, sprite));
  return out;
}

// One buffer, sized for the largest picture, is allocated before the timed loop and reused by
// every picture, so the loop times rasterising and not allocation. Rows are packed: the pitch is w
// * 4 bytes, one uint32_t per pixel.
void Rasterise(benchmark::State& state, const std::vector<Picture>& pictures) {
  size_t most = 0;
  int64_t pixels = 0;
  for (const Picture& p : pictures) {
    most = std::max(most, size_t(p.w) * size_t(p.h));
    pixels += int64_t(p.w) * p.h;
  }
  std::vector<uint32_t> buffer(most);
  for (auto _ : state) {
    for (const Picture& p : pictures) {
      std::string error;
      if (!platform::RasteriseSvg(p.image, p.w, p.h, buffer.data(), p.w * 4, &error)) {
        state.SkipWithError((p.image.name + ": " + error).c_str());
        return;
      }
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["sprites"] = static_cast<double>(pictures.size());
  state.counters["Mpixels"] = static_cast<double>(pixels) / 1e6;
  // pixels is the total of one iteration; the flag multiplies it by the iteration count before
  // dividing by time. 2 million pixels over 10 iterations in 0.5 s reads 40 million per second.
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
}

// The SVGs are built while the argument is evaluated, before the timed loop starts.
void BM_Atlas(benchmark::State& state, const std::string& atlas) {
  Rasterise(state, Atlas(atlas));
}

void BM_Sprite(benchmark::State& state, const std::string& atlas, const std::string& sprite) {
  Rasterise(state, {Make(atlas, sprite)});
}

// The pictures of the launch screen's first frame at phone size.
std::vector<Picture> FirstFrame() {
  std::vector<Picture> out;
  for (const char* s : {"bg_main", "deco_night", "logo", "btn_green", "plate"}) out.push_back(Make("atlas_ui", s));
  return out;
}

// The jobs hold raw pointers into both pictures and mem, so both must outlive them and stay
// unresized while they run. Passing the same mem again finds the sizes already right, so nothing
// is reallocated.
std::vector<platform::RasterJob> Jobs(const std::vector<Picture>& pictures, std::vector<std::vector<uint32_t>>& mem) {
  std::vector<platform::RasterJob> jobs(pictures.size());
  mem.resize(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    mem[i].resize(size_t(pictures[i].w) * pictures[i].h);
    jobs[i].image = &pictures[i].image;
    jobs[i].w = pictures[i].w;
    jobs[i].h = pictures[i].h;
    jobs[i].pixels = mem[i].data();
    jobs[i].pitch = pictures[i].w * 4;
  }
  return jobs;
}

void BM_FirstFrameBatch(benchmark::State& state) {
  const auto pictures = FirstFrame();
  std::vector<std::vector<uint32_t>> mem;
  for (auto _ : state) {
    // The jobs are rebuilt each iteration because a run writes its results into them; mem lives
    // outside the loop, so only the first iteration allocates pixels.
    auto jobs = Jobs(pictures, mem);
    platform::RunRasterJobs(jobs, nullptr, static_cast<int>(state.range(0)));
    for (const auto& job : jobs)
      if (!job.ok) state.SkipWithError(job.error.c_str());
  }
}

void BM_FirstFrameFromDiskCache(benchmark::State& state) {
  const auto pictures = FirstFrame();
  const auto dir =
      std::filesystem::temp_directory_path() / ("frostpop-bench-rasters-" + std::to_string(std::random_device{}()));
  {
    platform::DiskCache disk(dir, 256 << 20);
    std::vector<std::vector<uint32_t>> mem;
    auto jobs = Jobs(pictures, mem);
    platform::RunRasterJobs(jobs, &disk, 4);  // fills the cache
    std::vector<std::vector<uint32_t>> mem2;
    auto check = Jobs(pictures, mem2);
    // Read everything back once before timing: if a raster did not come from disk, the loop below
    // would be measuring rasterising instead.
    platform::RunRasterJobs(check, &disk, 1);
    for (const auto& job : check)
      if (!job.fromDisk) state.SkipWithError("the disk cache did not keep the rasters");
    std::vector<std::vector<uint32_t>> mem3;
    for (auto _ : state) {
      auto warm = Jobs(pictures, mem3);
      platform::RunRasterJobs(warm, &disk, static_cast<int>(state.range(0)));
    }
  }
  // The block above has ended, so the cache object is destroyed before its directory is deleted.
  std::filesystem::remove_all(dir);
}

// Initialising this constant registers the benchmarks before main runs, so the art functions
// called here must work during static initialisation.
const bool registered = [] {
  for (const std::string& atlas : art::AtlasNames()) {
    benchmark::RegisterBenchmark(("Rasterise/" + atlas).c_str(), BM_Atlas, atlas)->Unit(benchmark::kMillisecond);
  }
  for (const char* sprite : {"bg_main", "logo", "panel", "deco_night", "deco_day"}) {
    benchmark::RegisterBenchmark((std::string("RasteriseSprite/atlas_ui/") + sprite).c_str(), BM_Sprite, "atlas_ui",
                                 sprite)
        ->Unit(benchmark::kMillisecond);
  }
  // Each Arg is the thread count read through state.range(0). Wall time is used because CPU time
  // of the calling thread would miss work done on other threads.
  benchmark::RegisterBenchmark("FirstFrameBatch/threads", BM_FirstFrameBatch)
      ->Arg(1)
      ->Arg(4)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("FirstFrameFromDiskCache/threads", BM_FirstFrameFromDiskCache)
      ->Arg(1)
      ->Arg(4)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
