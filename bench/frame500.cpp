// One frame of a 500-object UI scene: World::Step (updates, routines, a drag routed to a held
// button) and, separately, the draw walk and a tap's raycast.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/text.h"
#include "engine/world.h"
#include "platform/backend.h"

// Counts heap allocations, so the benchmark can show that a steady frame allocates nothing. GCC
// pairs the replaced operator new with free() when it inlines both and warns; the pair is right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static size_t g_allocations = 0;

void* operator new(size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace engine;

// Allocations per iteration, reported next to the time.
struct AllocationCounter {
  size_t start = g_allocations;
  void Report(benchmark::State& state) const {
    state.counters["allocs/iter"] =
        static_cast<double>(g_allocations - start) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  }
};

// A component with a timed sequence, like a screen's banner or a matchmaking slot.
class Blinker : public Component {
 protected:
  void Start() override { StartRoutine(Loop()); }

 private:
  Routine Loop() {
    for (;;) {
      co_await WaitForSeconds(0.05f);
      object().SetActive(true);
    }
  }
};

// A per-frame update, like the score counter.
class Counter : public Component {
 public:
  float value = 0;

 protected:
  void Update() override { value += world().time().deltaTime; }
};

struct Scene {
  World world;
  Object* held = nullptr;

  Scene() {
    world.SetScreenSize(1080, 1920);
    InstallUiSystems(world);
    Object* canvas = world.CreateObject("Canvas");
    auto* c = canvas->AddComponent<Canvas>();
    c->matchHeight = true;
    auto sprite = std::make_shared<platform::SvgImage>();
    sprite->id = 1;
    sprite->width = sprite->height = 100;
    keep = sprite;
    // 100 rows of five objects: panel, button, its label, an icon and a value text.
    for (int i = 0; i < 100; ++i) {
      Object* row = world.CreateObject("row" + std::to_string(i), canvas);
      row->rect().anchorMin = {0, 0};
      row->rect().anchorMax = {1, 0};
      row->rect().sizeDelta = {-40, 24};
      row->rect().anchoredPosition = {0, 12.f + 25.f * i};
      row->AddComponent<Image>()->color = {0.1f, 0.2f, 0.3f, 0.8f};
      Object* btn = world.CreateObject("btn", row);
      btn->rect().anchorMin = btn->rect().anchorMax = {1, 0.5f};
      btn->rect().sizeDelta = {200, 22};
      btn->rect().anchoredPosition = {-120, 0};
      btn->AddComponent<Image>()->SetSprite(sprite);
      btn->AddComponent<Button>()->AddListener([] {});
      Object* label = world.CreateObject("Text", btn);
      label->rect().anchorMin = {0, 0};
      label->rect().anchorMax = {1, 1};
      label->rect().sizeDelta = {0, 0};
      label->AddComponent<Text>()->SetText("确定");
      Object* icon = world.CreateObject("icon", row);
      icon->rect().anchorMin = icon->rect().anchorMax = {0, 0.5f};
      icon->rect().sizeDelta = {22, 22};
      auto* img = icon->AddComponent<Image>();
      img->SetSprite(sprite);
      img->fillAmount = 0.5f;
      Object* value = world.CreateObject("value", row);
      value->rect().sizeDelta = {300, 22};
      value->AddComponent<Text>()->SetText("<color=#ffcc00>12345</color> 分");
      if (i % 10 == 0) value->AddComponent<Blinker>();
      if (i % 20 == 0) value->AddComponent<Counter>();
      if (i == 50) held = btn;
    }
    world.Step(1.0f / 60);
    // Hold the pointer down on one button so every frame's move is a drag routed to it.
    world.QueuePointer({PointerEvent::Type::Down, ScreenCenter(*held), 0});
    world.Step(1.0f / 60);
  }
  std::shared_ptr<const platform::SvgImage> keep;
};

void BM_Step500(benchmark::State& state) {
  Scene s;
  Vec2 at = ScreenCenter(*s.held);
  float wiggle = 0;
  AllocationCounter allocs;
  for (auto _ : state) {
    wiggle = wiggle > 0 ? -1.f : 1.f;
    s.world.QueuePointer({PointerEvent::Type::Move, {at.x + wiggle, at.y}, 0});
    s.world.Step(1.0f / 60);
  }
  allocs.Report(state);
}
BENCHMARK(BM_Step500);

void BM_BuildDrawList500(benchmark::State& state) {
  Scene s;
  platform::DrawList list;
  BuildDrawList(s.world, list);
  AllocationCounter allocs;
  for (auto _ : state) {
    BuildDrawList(s.world, list);
    benchmark::DoNotOptimize(list.cmds.data());
  }
  allocs.Report(state);
  state.counters["cmds"] = static_cast<double>(list.cmds.size());
}
BENCHMARK(BM_BuildDrawList500);

void BM_Raycast500(benchmark::State& state) {
  Scene s;
  Vec2 at = ScreenCenter(*s.world.Find("row3/btn"));
  AllocationCounter allocs;
  for (auto _ : state) benchmark::DoNotOptimize(Raycast(s.world, at));
  allocs.Report(state);
}
BENCHMARK(BM_Raycast500);

}  // namespace

BENCHMARK_MAIN();
