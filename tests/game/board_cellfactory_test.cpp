// The quick cell builder: a block built from the recipe is the same as one instantiated from the cell
// template, and a template with widgets the recipe cannot copy is instantiated instead.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/button.h"
#include "engine/describe.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/register.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/board/CellFactory.h"

namespace {

class BoardCellFactoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine::RegisterEngineComponents(); }
  void SetUp() override {
    engine::Log::SetEcho(false);
    world.SetResources(&res);
    root = world.CreateObject("root_pvp");
  }
  void TearDown() override { engine::Log::SetEcho(true); }

  // Everything the driver reports plus the widget settings it leaves out.
  static nlohmann::json Full(const engine::Object& o) {
    nlohmann::json j = engine::DescribeObject(o);
    // The path tells where an object sits, not how it was built, so it must not take part in the
    // comparison of two blocks.
    j.erase("path");
    const auto& r = o.rect();
    j["anchored"] = {r.anchorMin.x,        r.anchorMin.y,        r.anchorMax.x, r.anchorMax.y, r.pivot.x, r.pivot.y,
                     r.anchoredPosition.x, r.anchoredPosition.y, r.sizeDelta.x, r.sizeDelta.y, r.scale.x, r.scale.y};
    // The style is added only when the widget exists, so a text missing from one block shows up as
    // a missing key.
    if (auto* t = o.GetComponent<engine::Text>())
      j["textStyle"] = {t->fontSize,       static_cast<int>(t->alignment),
                        t->richText,       t->wrap,
                        t->bold,           t->lineSpacing,
                        t->outlineColor.a, t->outlineWidth,
                        t->shadowColor.a,  t->shadowOffset,
                        t->raycastTarget};
    // The target is recorded by its object's name, since two separate blocks can never share a
    // pointer. Whether it belongs to the right block is checked on its own in the tests.
    if (auto* b = o.GetComponent<engine::Button>())
      j["button"] = {b->interactable,    b->pressedScale,
                     b->pressedColor.r,  b->normalColor.r,
                     b->disabledColor.r, b->targetGraphic ? b->targetGraphic->object().name() : std::string("none")};
    if (auto* i = o.GetComponent<engine::Image>()) j["imageSprite"] = i->sprite() != nullptr;
    nlohmann::json kids = nlohmann::json::array();
    // Children are added in order and recursively, so a different sibling order makes two blocks
    // unequal.
    for (const auto& ch : o.children()) kids.push_back(Full(*ch));
    j["children"] = kids;
    return j;
  }

  // The world holds a pointer to the resources. Members are destroyed in reverse order, so
  // declaring the resources first keeps them alive until the world is gone.
  engine::Resources res{FROSTPOP_DATA_DIR};
  engine::World world;
  engine::Object* root = nullptr;
};

TEST_F(BoardCellFactoryTest, RecipeBlockEqualsTheTemplatesBlock) {
  auto t = res.LoadTemplate("Prefab/ui/btn_cell");
  ASSERT_NE(t, nullptr);
  CellFactory f;
  f.Prepare(t, &res);
  // Without this check the factory could fall back to instantiating the template, and the
  // comparison below would set the template against itself.
  ASSERT_TRUE(f.fast());
  world.Step(0);  // the probe read by Prepare is gone
  // The one root left is the root_pvp object from SetUp.
  ASSERT_EQ(world.roots().size(), 1u);

  CellFactory::Made made = f.Make(root);
  // Both blocks get the same parent, so anything taken from the parent affects them equally.
  engine::Object* plain = engine::Instantiate(*t, root, &res);
  ASSERT_NE(made.root, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Full(*made.root), Full(*plain));
  EXPECT_TRUE(made.root->activeInHierarchy());

  EXPECT_EQ(made.image, made.root->Find("Image")->GetComponent<engine::Image>());
  // The label order is part of what callers rely on: id first, then position, then physical
  // position.
  EXPECT_EQ(made.labels[0], made.root->Find("txt_id")->GetComponent<engine::Text>());
  EXPECT_EQ(made.labels[1], made.root->Find("txt_pos")->GetComponent<engine::Text>());
  EXPECT_EQ(made.labels[2], made.root->Find("txt_physicalPos")->GetComponent<engine::Text>());
  // The button tints the block's own picture, not the template's.
  EXPECT_EQ(made.root->GetComponent<engine::Button>()->targetGraphic.get(), made.image);
}

TEST_F(BoardCellFactoryTest, BlocksWithoutDebugLabelsKeepEverythingElse) {
  auto t = res.LoadTemplate("Prefab/ui/btn_cell");
  CellFactory f;
  f.Prepare(t, &res);
  CellFactory::Made made = f.Make(root, /*debugLabels=*/false);
  ASSERT_NE(made.root, nullptr);
  ASSERT_EQ(made.root->children().size(), 1u);
  EXPECT_EQ(made.root->child(0)->name(), "Image");
  // A value-initialised array holds three null pointers, so callers must expect null labels here.
  EXPECT_EQ(made.labels, (std::array<engine::Text*, 3>{}));
  EXPECT_EQ(made.root->GetComponent<engine::Button>()->targetGraphic.get(), made.image);
}

TEST_F(BoardCellFactoryTest, ATemplateWithOtherWidgetsIsInstantiated) {
  auto t = std::make_shared<engine::Template>();
  t->path = "test/odd_cell";
  // The CanvasGroup is the widget that the recipe cannot copy. The Image child keeps its usual
  // name, and there are no text children.
  t->root = nlohmann::json::parse(R"({
    "name": "odd_cell", "rect": {"size": [200, 200]},
    "components": [{"type": "Button"}, {"type": "CanvasGroup"}],
    "children": [{"name": "Image", "components": [{"type": "Image"}]}]
  })");
  CellFactory f;
  f.Prepare(t, &res);
  EXPECT_FALSE(f.fast());
  CellFactory::Made made = f.Make(root);
  ASSERT_NE(made.root, nullptr);
  EXPECT_EQ(made.root->name(), "odd_cell");
  // Both the Button and the CanvasGroup must be there, which shows that the fallback drops
  // nothing.
  EXPECT_EQ(made.root->components().size(), 2u);
  // The fallback still fills in the pointers it can find: the picture is there, while a label
  // without a matching child stays null.
  EXPECT_NE(made.image, nullptr);
  EXPECT_EQ(made.labels[0], nullptr);
}

TEST_F(BoardCellFactoryTest, NoTemplateMakesNothing) {
  CellFactory f;
  // Preparing with no template is allowed. The factory stays unprepared, and Make answers with a
  // null root, which callers have to check.
  f.Prepare(nullptr, &res);
  EXPECT_FALSE(f.prepared());
  EXPECT_EQ(f.Make(root).root, nullptr);
}

}  // namespace
