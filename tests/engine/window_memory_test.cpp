// The window's placement survives a restart through the store, and a damaged one is not used.
#include "engine/window_memory.h"

#include <gtest/gtest.h>

#include "engine/store.h"

namespace engine {
namespace {

TEST(WindowMemoryTest, KeptPlacementComesBackAndNonsenseDoesNot) {
  auto store = Store::InMemory();
  EXPECT_FALSE(RememberedPlacement(*store));
  const platform::WindowPlacement kept{-40, 30, 600, 1000, true};
  RememberPlacement(*store, kept);
  EXPECT_EQ(RememberedPlacement(*store), kept);

  store->SetInt("windowWidth", 10);  // smaller than any window can be
  EXPECT_FALSE(RememberedPlacement(*store));
  store->SetInt("windowWidth", 600);
  store->SetString("windowHeight", "tall");  // another type reads as absent
  EXPECT_FALSE(RememberedPlacement(*store));
  store->SetInt("windowHeight", 1000);
  store->SetInt("windowX", 2147483647);  // a place no display has: centred instead
  auto p = RememberedPlacement(*store);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->width, 600);
}

}  // namespace
}  // namespace engine
