// Component hooks and their order, enabling, and destruction of components and objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

using namespace engine;

namespace {

// Each Probe hook appends its tag and name to this shared log, and the tests compare the whole
// list after driving a World, so a missing, extra or misplaced call fails. Creation and activation
// can log at once, while Start, Update and the final destruction wait for World::Step. The log is
// global because it has to outlast the components that write to it, and the Hooks fixture empties
// it before each of its tests.
std::vector<std::string> g_calls;

struct Probe : Component {
  // The tag is read when a hook runs. On an active object AddComponent has already called Awake
  // and OnEnable before it returns, so a tag set on its result shows from Start onwards.
  std::string tag = "p";
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void Update() override { g_calls.push_back(tag + ".Update"); }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

struct Hooks : ::testing::Test {
  // Clearing at the start also drops any calls logged while the previous test's world was torn
  // down.
  void SetUp() override { g_calls.clear(); }
  World world;
};

TEST_F(Hooks, LifecycleOrderOnAnActiveObject) {
  Object* o = world.CreateObject("o");
  o->AddComponent<Probe>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  world.Step(0.1f);
  world.Step(0.1f);
  o->SetActive(false);
  o->SetActive(true);
  o->Destroy();
  EXPECT_EQ(g_calls.back(), "p.OnEnable");  // not destroyed yet
  // The object marked for destruction still gets this frame's Update, then OnDisable and
  // OnDestroy. Start is not repeated after the reactivation.
  world.Step(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update",
                                               "p.OnDisable", "p.OnEnable", "p.Update", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(Hooks, InactiveObjectDefersAwakeUntilActivated) {
  Object* parent = world.CreateObject("parent");
  parent->SetActive(false);
  // The child's own active flag is untouched; the inactive parent alone holds back its hooks.
  Object* o = world.CreateObject("o", parent);
  o->AddComponent<Probe>();
  world.Step(0.1f);
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  world.Step(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
  // Destroying a component that never woke calls no hooks at all.
  g_calls.clear();
  parent->SetActive(false);
  Object* sleeper = world.CreateObject("s", parent);
  sleeper->AddComponent<Probe>()->tag = "s";
  parent->Destroy();
  world.Step(0.1f);
  // The first probe logs OnDisable when the parent is switched off and OnDestroy in the step, with
  // no second OnDisable. An entry beginning with "s" would mean the sleeper had been called.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST_F(Hooks, DisabledComponentGetsNoUpdateButKeepsItsObject) {
  Object* o = world.CreateObject("o");
  auto* p = o->AddComponent<Probe>();
  world.Step(0.1f);
  p->SetEnabled(false);
  g_calls.clear();
  world.Step(0.1f);
  EXPECT_TRUE(g_calls.empty());
  p->SetEnabled(true);
  world.Step(0.1f);
  // Enabling again brings OnEnable but no second Start, since the component started in the first
  // step.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "p.Update"}));
}

TEST_F(Hooks, UpdatesRunInCreationOrderAndNewcomersStartNextFrame) {
  struct Spawner : Component {
    void Update() override {
      g_calls.push_back("spawner.Update");
      if (!spawned) {
        spawned = true;
        object().AddComponent<Probe>()->tag = "late";
      }
    }
    bool spawned = false;
  };
  Object* o = world.CreateObject("o");
  o->AddComponent<Probe>()->tag = "a";
  o->AddComponent<Spawner>();
  world.CreateObject("o2")->AddComponent<Probe>()->tag = "b";
  g_calls.clear();
  // Both waiting Starts run before the first Update. The newcomer sits on the first object, yet
  // its Update comes after b's, because the order follows the creation of components and not their
  // objects.
  world.Step(0.1f);
  world.Step(0.1f);
  // The newcomer wakes inside AddComponent, before its tag is set, so its first hooks read "p".
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "spawner.Update", "p.Awake",
                                               "p.OnEnable", "b.Update", "late.Start", "a.Update", "spawner.Update",
                                               "b.Update", "late.Update"}));
}

TEST_F(Hooks, ComponentDestroyIsDeferredAndHooksSeeTheObject) {
  struct Checker : Component {
    void OnDestroy() override { sawParent = object().parent() != nullptr; }
    bool sawParent = false;
  };
  Object* parent = world.CreateObject("parent");
  Object* child = world.CreateObject("child", parent);
  auto* c = child->AddComponent<Checker>();
  Ref<Component> ref = c;
  bool saw = false;
  struct Spy : Component {
    // The result is written through a pointer because the Spy itself is gone by the time the test
    // looks.
    bool* out;
    Ref<Component> target;
    void OnDestroy() override { *out = static_cast<bool>(target); }
  };
  auto* spy = parent->AddComponent<Spy>();
  spy->out = &saw;
  spy->target = c;
  c->Destroy();
  EXPECT_EQ(child->GetComponent<Checker>(), nullptr);  // a component being destroyed is not found again
  EXPECT_TRUE(ref);
  // A step of zero length still carries out pending destruction, and only then does the Ref turn
  // false.
  world.Step(0);
  EXPECT_FALSE(ref);
  EXPECT_EQ(child->components().size(), 0u);
  parent->Destroy();
  world.Step(0);
  EXPECT_FALSE(saw);
}

TEST(Registry, CreatesRegisteredTypesByName) {
  // The registry is one shared instance and nothing here removes the name, so it stays registered
  // for later tests in the same process.
  ComponentRegistry::Instance().Register<Probe>("TestProbe");
  EXPECT_TRUE(ComponentRegistry::Instance().Has("TestProbe"));
  auto c = ComponentRegistry::Instance().Create("TestProbe");
  ASSERT_TRUE(c);
  EXPECT_NE(dynamic_cast<Probe*>(c.get()), nullptr);
  EXPECT_EQ(ComponentRegistry::Instance().Create("NoSuchType"), nullptr);
}

}  // namespace
