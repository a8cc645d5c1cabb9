// Where the desktop window opens: a remembered place is used while it still fits a display.
#include "platform/window_placement.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Feeds ChooseWindowRect a table of displays, remembered places and command-line requests and
// compares the rectangle it returns with the expected one. Each row fills a WindowOptions from its
// own fields, so rows are independent and their order does not matter. The expected sizes are
// worked out by hand from the display areas, so changing an area means working out the sizes that
// depend on it again.
TEST(WindowPlacementTest, RememberedPlaceIsUsedWhileItFits) {
  const std::vector<Area> laptop{{0, 0, 1920, 1050}};
  // The second area starts at x = 1920, so a 500x900 window at 2000,20 ends at 2500,920 and lies
  // wholly inside it.
  const std::vector<Area> twoScreens{{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
  // The kept height of 1000 exceeds 738 here, so the default applies: 90 % of 738 gives 664, and
  // 9/16 of that gives 373.
  const std::vector<Area> small{{0, 0, 1366, 738}};
  struct Case {
    const char* what;
    std::vector<Area> displays;
    std::optional<WindowPlacement> restore;
    int askedW, askedH;
    bool askedFull;
    WindowRect expect;
  };
  const WindowRect byDefault{531, 945, true, 0, 0, false};  // 9:16 at 90 % of 1050
  const Case cases[] = {
      {"nothing kept", laptop, std::nullopt, 0, 0, false, byDefault},
      {"kept place", laptop, WindowPlacement{100, 50, 600, 900, false}, 0, 0, false, {600, 900, false, 100, 50, false}},
      {"kept full screen",
       laptop,
       WindowPlacement{100, 50, 600, 900, true},
       0,
       0,
       false,
       {600, 900, false, 100, 50, true}},
      {"on the second screen",
       twoScreens,
       WindowPlacement{2000, 20, 500, 900, false},
       0,
       0,
       false,
       {500, 900, false, 2000, 20, false}},
      {"second screen gone: same size, centred",
       laptop,
       WindowPlacement{2000, 20, 500, 900, false},
       0,
       0,
       false,
       {500, 900, true, 0, 0, false}},
      {"larger than the screen now: the default",
       small,
       WindowPlacement{0, 0, 600, 1000, false},
       0,
       0,
       false,
       {373, 664, true, 0, 0, false}},
      {"the command line's size wins",
       laptop,
       WindowPlacement{100, 50, 600, 900, false},
       720,
       1280,
       false,
       {720, 1280, true, 0, 0, false}},
      {"the command line's full screen wins",
       laptop,
       WindowPlacement{100, 50, 600, 900, false},
       0,
       0,
       true,
       {600, 900, false, 100, 50, true}},
      {"no display known", {}, std::nullopt, 0, 0, false, {720, 1280, true, 0, 0, false}},
  };
  for (const Case& c : cases) {
    WindowOptions o;
    o.restore = c.restore;
    o.width = c.askedW, o.height = c.askedH;
    o.fullscreen = c.askedFull;
    const WindowRect r = ChooseWindowRect(o, c.displays);
    EXPECT_EQ(r.width, c.expect.width) << c.what;
    EXPECT_EQ(r.height, c.expect.height) << c.what;
    EXPECT_EQ(r.centred, c.expect.centred) << c.what;
    // A centred row holds 0,0 only as filler, so the position is compared just for windows that
    // are placed explicitly.
    if (!c.expect.centred) {
      EXPECT_EQ(r.x, c.expect.x) << c.what;
      EXPECT_EQ(r.y, c.expect.y) << c.what;
    }
    EXPECT_EQ(r.fullscreen, c.expect.fullscreen) << c.what;
  }
}

}  // namespace
}  // namespace platform
