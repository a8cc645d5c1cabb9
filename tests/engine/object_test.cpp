// Scene tree: find rules, activation in the hierarchy, sibling order, re-parenting, deferred destruction.
#include "engine/object.h"

#include <gtest/gtest.h>

#include "engine/world.h"

using namespace engine;

namespace {

// The fixture builds one small tree, and the tests look objects up, switch, move and destroy them,
// then check the links and lookups that result. Two objects share the name img_mask under
// different parents, which makes search order and path matching visible. The world is declared
// first because the other members' initializers create their objects in it. Destruction is a
// request that a later Step carries out, so those tests check before or after stepping on purpose.
struct Tree : ::testing::Test {
  World world;
  Object* map = world.CreateObject("Map");
  Object* mask = world.CreateObject("img_mask", map);
  Object* pvp = world.CreateObject("img_pvpMask", map);
  Object* root = world.CreateObject("root_pvp", pvp);
  Object* other = world.CreateObject("Other");
  Object* otherMask = world.CreateObject("img_mask", other);
};

TEST_F(Tree, FindRules) {
  struct Case {
    const char* path;
    // A pointer to member lets the table name a fixture field; this->* below turns it into the
    // object of the running test.
    Object* Tree::*expected;
  };
  const Case cases[] = {
      {"Map", &Tree::map},
      {"img_mask", &Tree::mask},  // first in scene order
      {"Map/img_mask", &Tree::mask},
      {"Other/img_mask", &Tree::otherMask},
      {"Map/img_pvpMask/root_pvp", &Tree::root},
      {"img_pvpMask/root_pvp", &Tree::root},       // a path may start anywhere
      {"/Map/img_pvpMask/root_pvp", &Tree::root},  // a leading slash anchors at a root
  };
  for (const auto& c : cases) EXPECT_EQ(world.Find(c.path), this->*c.expected) << c.path;
  EXPECT_EQ(world.Find("/img_pvpMask/root_pvp"), nullptr);
  EXPECT_EQ(world.Find("Map/root_pvp"), nullptr);  // parent must be the direct parent
  EXPECT_EQ(world.Find("Nope"), nullptr);
  EXPECT_EQ(world.Find(""), nullptr);

  EXPECT_EQ(map->Find("img_pvpMask/root_pvp"), root);
  EXPECT_EQ(map->Find(""), map);
  EXPECT_EQ(map->Find("root_pvp"), nullptr);  // relative paths go child by child
  EXPECT_EQ(root->Find(".."), pvp);
}

TEST_F(Tree, FindSeesInactiveObjects) {
  pvp->SetActive(false);
  EXPECT_EQ(world.Find("Map/img_pvpMask/root_pvp"), root);
  EXPECT_EQ(map->Find("img_pvpMask/root_pvp"), root);
  // FindActive goes by the whole chain: root_pvp's own flag is still on, but its parent is off.
  EXPECT_EQ(world.FindActive("root_pvp"), nullptr);
}

TEST_F(Tree, ActiveInHierarchyFollowsAncestors) {
  map->SetActive(false);
  EXPECT_TRUE(root->activeSelf());
  EXPECT_FALSE(root->activeInHierarchy());
  map->SetActive(true);
  EXPECT_TRUE(root->activeInHierarchy());
}

TEST_F(Tree, SiblingOrderAndReparenting) {
  EXPECT_EQ(mask->SiblingIndex(), 0);
  mask->SetAsLastSibling();
  EXPECT_EQ(map->child(0), pvp);
  EXPECT_EQ(map->child(1), mask);
  mask->SetSiblingIndex(0);
  EXPECT_EQ(map->child(0), mask);

  // The index puts root before the img_mask that other already holds.
  root->SetParent(other, 0);
  EXPECT_EQ(root->parent(), other);
  EXPECT_EQ(other->child(0), root);
  EXPECT_EQ(world.Find("Other/root_pvp"), root);
  EXPECT_EQ(pvp->children().size(), 0u);

  // Root now hangs under other, so its former ancestor map may become its child, giving Other,
  // root_pvp, Map. The next call would close that chain into a loop.
  map->SetParent(root);  // the old parent chain of root does not matter
  EXPECT_EQ(map->parent(), root);
  root->SetParent(map);  // would be a cycle: refused
  EXPECT_EQ(root->parent(), other);

  mask->SetName("del");
  EXPECT_EQ(world.Find("Map/del"), mask);
}

TEST_F(Tree, DestroyTakesEffectAtTheEndOfTheFrame) {
  // A Ref turns false once its target is gone, whereas a raw pointer would dangle.
  Ref<Object> ref = pvp;
  Ref<Object> child = root;
  pvp->Destroy();
  EXPECT_TRUE(ref);
  EXPECT_EQ(world.Find("Map/img_pvpMask/root_pvp"), root);
  world.Step(1 / 60.f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(world.Find("img_pvpMask"), nullptr);
  EXPECT_EQ(map->children().size(), 1u);
  // These raw fixture pointers refer to freed objects after the Step, so they are cleared.
  pvp = root = nullptr;
}

TEST_F(Tree, SceneObjectsGoUnlessMarkedToSurvive) {
  other->SetDontDestroyOnLoad();
  world.DestroySceneObjects();
  // A Step of zero seconds is enough to carry out the pending destruction. Map goes with its
  // subtree, and the marked object keeps its place as the sole root.
  world.Step(0);
  ASSERT_EQ(world.roots().size(), 1u);
  EXPECT_EQ(world.roots()[0].get(), other);
}

TEST(Refs, CompareByIdentityAndHashApart) {
  World world;
  Object* a = world.CreateObject("a");
  Object* b = world.CreateObject("b");
  Ref<Object> ra = a, rb = b, ra2 = a;
  EXPECT_EQ(ra, ra2);
  EXPECT_NE(ra, rb);
  a->Destroy();
  b->Destroy();
  world.Step(0);
  // A dead Ref equals nullptr, yet two dead Refs differ from each other, so equality here is not
  // transitive.
  EXPECT_TRUE(ra == nullptr);
  EXPECT_NE(ra, rb);  // two destroyed targets stay distinct keys
  EXPECT_NE(std::hash<Ref<Object>>()(ra), std::hash<Ref<Object>>()(rb));
}

}  // namespace
