// The prop buttons of the in-game screen: a used prop is plainly greyed, its icon drawn in grey on
// the greyed button, and both come back in colour when the props are handed back.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/map_fixture.h"

using namespace map_test;
using Assets::Scripts::Event::ArgProps;

namespace {

class PropButtonsTest : public MapScreenTest {
 protected:
  void SetUp() override {
    MapScreenTest::SetUp();
    ShowMap();
    FinishMatchmaking();
  }
  void HandOut(bool drill, bool rainbow, bool rearrange) {
    auto arg = std::make_shared<ArgProps>();
    arg->drill = drill;
    arg->rainbow = rainbow;
    arg->rearrange = rearrange;
    Dispatch(EventName::InitProps, arg);
    Step(0.05f);
  }
  std::string Sprite(const char* path) {
    engine::Object* o = At(path);
    auto* img = o ? o->GetComponent<engine::Image>() : nullptr;
    return img ? img->spriteName() : "<missing>";
  }
};

TEST_F(PropButtonsTest, AUsedPropIsGreyedIconAndAll) {
  const struct {
    const char* button;
    const char* icon;
  } props[] = {{"img_props/btn_rainbow", "icon_rainbow"},
               {"img_props/btn_drill", "icon_hammer"},
               {"img_props/btn_rearrange", "icon_shuffle"}};
  HandOut(true, true, true);
  for (const auto& p : props) {
    SCOPED_TRACE(p.button);
    EXPECT_EQ(Sprite(p.button), "atlas_ui/btn_prop_disabled");
    EXPECT_EQ(Sprite((std::string(p.button) + "/img_icon").c_str()), std::string("atlas_ui/") + p.icon + "_used");
  }
  HandOut(false, false, false);
  for (const auto& p : props) {
    SCOPED_TRACE(p.button);
    EXPECT_EQ(Sprite(p.button), "atlas_ui/btn_prop");
    EXPECT_EQ(Sprite((std::string(p.button) + "/img_icon").c_str()), std::string("atlas_ui/") + p.icon);
  }
}

}  // namespace
