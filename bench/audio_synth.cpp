// Synthesis time of every clip (music is built at start-up, effects on first use) and WAV encoding.
#include <benchmark/benchmark.h>

#include <string>

#include "art/audio.h"

namespace {

void BM_Clip(benchmark::State& state, const std::string& name) {
  for (auto _ : state) {
    auto pcm = art::SynthesizeClip(name);
    benchmark::DoNotOptimize(pcm);
  }
}

void BM_EncodeMusicWav(benchmark::State& state) {
  const auto pcm = art::SynthesizeClip("yuenangu");
  for (auto _ : state) {
    auto bytes = art::EncodeWav(*pcm);
    benchmark::DoNotOptimize(bytes);
  }
}

const bool registered = [] {
  for (const std::string& name : art::ClipNames()) {
    benchmark::RegisterBenchmark(("Synthesize/" + name).c_str(), BM_Clip, name)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("EncodeWav/yuenangu", BM_EncodeMusicWav)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
