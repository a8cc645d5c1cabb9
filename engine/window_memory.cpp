/*
 * Saves the window's placement as five integers in the store and reads them back, checking them on
 * the way. Reading also serves writing, which compares against the stored placement first.
 */
#include "engine/window_memory.h"

#include "engine/store.h"

namespace engine {

namespace {
constexpr const char* kX = "windowX";
constexpr const char* kY = "windowY";
constexpr const char* kWidth = "windowWidth";
constexpr const char* kHeight = "windowHeight";
constexpr const char* kFullscreen = "windowFullscreen";
// The window's own minimum, and more than any display has.
constexpr int kMinWidth = 270, kMinHeight = 480, kMaxSide = 32768;
}  // namespace

std::optional<platform::WindowPlacement> RememberedPlacement(const Store& store) {
  if (!store.HasKey(kWidth) || !store.HasKey(kHeight)) return std::nullopt;
  platform::WindowPlacement p;
  p.width = store.GetInt(kWidth), p.height = store.GetInt(kHeight);
  if (p.width < kMinWidth || p.height < kMinHeight || p.width > kMaxSide || p.height > kMaxSide) return std::nullopt;
  p.x = store.GetInt(kX), p.y = store.GetInt(kY);
  // An implausible position resets both coordinates to 0 but keeps the size, which has already
  // passed its own check.
  if (p.x < -kMaxSide || p.x > kMaxSide || p.y < -kMaxSide || p.y > kMaxSide) p.x = p.y = 0;
  p.fullscreen = store.GetInt(kFullscreen) != 0;
  return p;
}

void RememberPlacement(Store& store, const platform::WindowPlacement& placement) {
  // An empty optional never equals a placement, so the first call always writes.
  if (RememberedPlacement(store) == placement) return;
  store.SetInt(kX, placement.x);
  store.SetInt(kY, placement.y);
  store.SetInt(kWidth, placement.width);
  store.SetInt(kHeight, placement.height);
  store.SetInt(kFullscreen, placement.fullscreen ? 1 : 0);
}

}  // namespace engine
