// Shared test scaffolding for the UI layer: a world with one canvas and boxes placed in layout units.
#pragma once

#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine::testing {

// A 720 x 1280 screen with a canvas of scale 0.5: the 1440 x 2560 reference layout fills it.
struct UiWorld {
  World world;
  Object* canvas = nullptr;
  Canvas* layer = nullptr;

  explicit UiWorld(int w = 720, int h = 1280, float scale = 0.5f) {
    world.SetScreenSize(w, h);
    canvas = world.CreateObject("Canvas");
    layer = canvas->AddComponent<Canvas>();
    layer->scaleFactor = scale;
    InstallUiSystems(world);
  }
  ~UiWorld() { UninstallUiSystems(world); }

  // A child whose bottom-left corner sits at (x, y) of the parent's rect, in layout units.
  Object* Box(const char* name, Object* parent, float x, float y, float w, float h) {
    Object* o = world.CreateObject(name, parent ? parent : canvas);
    RectTransform& rt = o->rect();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {w, h};
    return o;
  }

  // Output pixel of a layout point of the root canvas (y flips).
  Vec2 Px(float x, float y) const {
    float s = layer->scaleFactor;
    return {x * s, world.screenHeight() - y * s};
  }

  void Down(Vec2 px) { world.QueuePointer({PointerEvent::Type::Down, px, 0}); }
  void Move(Vec2 px) { world.QueuePointer({PointerEvent::Type::Move, px, 0}); }
  void Up(Vec2 px) { world.QueuePointer({PointerEvent::Type::Up, px, 0}); }
  void Step() { world.Step(1.0f / 60); }
  void Tap(Vec2 px) {
    Down(px);
    Up(px);
    Step();
  }
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what = "") {
  constexpr float kEps = 1e-3f;
  EXPECT_NEAR(r.x, x, kEps) << what;
  EXPECT_NEAR(r.y, y, kEps) << what;
  EXPECT_NEAR(r.w, w, kEps) << what;
  EXPECT_NEAR(r.h, h, kEps) << what;
}

}  // namespace engine::testing
