// Event bus: handler identity, move-to-end, removal, mid-dispatch changes, the returning channel,
// and component handlers that end with their component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"

using namespace Assets::Scripts::Event;

namespace {

// Tests the event bus with its plain and its returning channel, then the event names and the fresh
// global state. Listeners append their names to one shared list, so the order of its entries is
// the order of the calls; the fixture clears it before each test. A handler is identified by its
// object and method, and adding, moving and removing all rest on that identity. Handlers of
// components must also end with their component, which the later bus tests check by destroying
// objects in a world.
std::vector<std::string> g_calls;

struct Listener {
  std::string name;
  explicit Listener(std::string n) : name(std::move(n)) {}
  void OnEvent(engine::Object*, ArgPtr) { g_calls.push_back(name); }
  // Takes the record by const reference where OnEvent takes it by value; EventMethod accepts both
  // forms.
  void Other(engine::Object*, const ArgPtr&) { g_calls.push_back(name + ".other"); }
  // The name's length tells which listener answered: "x" gives 1 and "xyz" gives 3.
  IntList Answer(engine::Object*, ArgPtr) { return std::vector<int32_t>{static_cast<int32_t>(name.size())}; }
  IntList Nothing(engine::Object*, ArgPtr) { return std::nullopt; }
};

// A listener that changes the bus while it is being called.
struct Mutator {
  // A null pointer switches its step off, so the same mutator can later run without touching the
  // bus.
  Listener* victim = nullptr;
  Listener* newcomer = nullptr;
  void RemoveVictim(engine::Object*, ArgPtr) {
    g_calls.push_back("mutator");
    if (victim) EventCenter::Instance()->RemoveEvent(EventName::Combo, EventMethod(victim, &Listener::OnEvent));
    if (newcomer) EventCenter::Instance()->AddEvent(EventName::Combo, EventMethod(newcomer, &Listener::OnEvent));
  }
};

// Base and Derived record different names, which shows whether a handler made from the base method
// reaches the override.
struct Base {
  virtual ~Base() = default;
  virtual void Handle(engine::Object*, ArgPtr) { g_calls.push_back("base"); }
};
struct Derived : Base {
  void Handle(engine::Object*, ArgPtr) override { g_calls.push_back("derived"); }
};

// A component that subscribes when created and never unsubscribes: its lifetime must do it.
struct Subscriber : engine::Component {
  std::string name = "sub";
  // Two plain events and one returning handler, so the cleanup has to cover several entries and
  // both channels.
  void Awake() override {
    EventCenter::Instance()->AddEvent(EventName::Combo, EventMethod(this, &Subscriber::OnCombo));
    EventCenter::Instance()->AddEvent(EventName::Perfect, EventMethod(this, &Subscriber::OnCombo));
    EventCenter::Instance()->AddEvent(EventName::Combo, EventMethodReturn(this, &Subscriber::Answer));
  }
  void OnCombo(engine::Object*, ArgPtr) { g_calls.push_back(name); }
  IntList Answer(engine::Object*, ArgPtr) { return std::vector<int32_t>{7}; }
};

// Dispatches while it is being destroyed, when its neighbours' last hooks may have run already.
struct DyingDispatcher : engine::Component {
  void OnDestroy() override { EventCenter::Instance()->DispatchEvent(EventName::Combo); }
};

class EventCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus is shared by the whole process, and its handlers point to listeners that live on a
    // test's stack. Resetting before and after keeps one test's handlers from being called in
    // another.
    EventCenter::ResetForTests();
    g_calls.clear();
  }
  void TearDown() override { EventCenter::ResetForTests(); }
  EventCenter& bus() { return *EventCenter::Instance(); }
};

TEST_F(EventCenterTest, InstanceIsCreatedOnceAndKept) {
  EventCenter* a = EventCenter::Instance();
  EXPECT_EQ(a, EventCenter::Instance());
  // The two types are unrelated, so their addresses are compared as void pointers.
  EXPECT_NE(static_cast<void*>(a), static_cast<void*>(GlobalData::Instance()));
}

TEST_F(EventCenterTest, DispatchWithoutEntryDoesNothing) {
  bus().DispatchEvent(EventName::Perfect);
  // Neither dispatching nor removing may create an entry as a side effect, so this is checked
  // after both.
  EXPECT_FALSE(bus().HasEntry(EventName::Perfect));
  EXPECT_FALSE(bus().DispatchReturnEvent(EventName::Perfect).has_value());
  Listener a("a");
  bus().RemoveEvent(EventName::Perfect, EventMethod(&a, &Listener::OnEvent));
  EXPECT_FALSE(bus().HasEntry(EventName::Perfect));
}

TEST_F(EventCenterTest, FreshHandlersForSameObjectAndMethodAreEqual) {
  Listener a("a"), b("b");
  EXPECT_EQ(EventMethod(&a, &Listener::OnEvent), EventMethod(&a, &Listener::OnEvent));
  EXPECT_FALSE(EventMethod(&a, &Listener::OnEvent) == EventMethod(&b, &Listener::OnEvent));
  // The object alone is not enough: another method of the same listener makes a different handler.
  EXPECT_FALSE(EventMethod(&a, &Listener::OnEvent) == EventMethod(&a, &Listener::Other));
}

TEST_F(EventCenterTest, VirtualHandlerThroughBaseCallsOverrideAndMatchesItself) {
  Derived d;
  bus().AddEvent(EventName::Perfect, EventMethod(&d, &Base::Handle));
  // The second add replaces the first, so the override runs once per dispatch, not twice.
  bus().AddEvent(EventName::Perfect, EventMethod(&d, &Base::Handle));
  EXPECT_EQ(bus().HandlerCount(EventName::Perfect), 1u);
  bus().DispatchEvent(EventName::Perfect);
  EXPECT_EQ(g_calls, std::vector<std::string>{"derived"});
  bus().RemoveEvent(EventName::Perfect, EventMethod(&d, &Base::Handle));
  EXPECT_FALSE(bus().HasEntry(EventName::Perfect));
}

TEST_F(EventCenterTest, ReAddingMovesHandlerToTheEnd) {
  Listener a("a"), b("b");
  bus().AddEvent(EventName::Combo, EventMethod(&a, &Listener::OnEvent));
  bus().AddEvent(EventName::Combo, EventMethod(&b, &Listener::OnEvent));
  // The handler leaves its first place and is appended: a, b becomes b, a, and the count stays at
  // 2.
  bus().AddEvent(EventName::Combo, EventMethod(&a, &Listener::OnEvent));
  EXPECT_EQ(bus().HandlerCount(EventName::Combo), 2u);
  bus().DispatchEvent(EventName::Combo);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(EventCenterTest, RemovingTheOnlyHandlerDeletesTheEntryAndAddingCreatesItAgain) {
  Listener a("a"), b("b");
  bus().AddEvent(EventName::Combo, EventMethod(&a, &Listener::OnEvent));
  bus().RemoveEvent(EventName::Combo, EventMethod(&b, &Listener::OnEvent));  // not registered
  EXPECT_EQ(bus().HandlerCount(EventName::Combo), 1u);
  bus().RemoveEvent(EventName::Combo, EventMethod(&a, &Listener::OnEvent));
  // The entry goes along with its last handler; it is not kept as an empty list.
  EXPECT_FALSE(bus().HasEntry(EventName::Combo));
  bus().DispatchEvent(EventName::Combo);
  EXPECT_TRUE(g_calls.empty());
  bus().AddEvent(EventName::Combo, EventMethod(&a, &Listener::OnEvent));
  bus().DispatchEvent(EventName::Combo);
  EXPECT_EQ(g_calls, std::vector<std::string>{"a"});
}

TEST_F(EventCenterTest, ChangesDuringDispatchCountFromTheNextDispatch) {
  Listener victim("victim"), newcomer("newcomer");
  Mutator m{&victim, &newcomer};
  bus().AddEvent(EventName::Combo, EventMethod(&m, &Mutator::RemoveVictim));
  bus().AddEvent(EventName::Combo, EventMethod(&victim, &Listener::OnEvent));
  // The dispatch works on the handlers present at its start, mutator and victim, although the
  // mutator changes the list during the first call.
  bus().DispatchEvent(EventName::Combo);
  // The removed handler still runs in this dispatch; the added one does not.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"mutator", "victim"}));
  g_calls.clear();
  // With both pointers cleared the second dispatch changes nothing and shows the list the first
  // one left: the victim gone, the newcomer at the end.
  m.victim = nullptr;
  m.newcomer = nullptr;
  bus().DispatchEvent(EventName::Combo);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"mutator", "newcomer"}));
}

TEST_F(EventCenterTest, SenderAndTheSameRecordReachEveryHandler) {
  struct Keeper {
    std::vector<ArgPtr> kept;
    void Keep(engine::Object*, ArgPtr arg) { kept.push_back(arg); }
  } k1, k2;
  bus().AddEvent(EventName::Combo, EventMethod(&k1, &Keeper::Keep));
  bus().AddEvent(EventName::Combo, EventMethod(&k2, &Keeper::Keep));
  {
    // This pointer ends with the block, so in the checks below only the copies held by the two
    // keepers keep the record alive.
    auto combo = std::make_shared<ArgComboInfo>();
    combo->combo = 4;
    combo->score = 340;
    bus().DispatchEvent(EventName::Combo, nullptr, combo);
  }
  ASSERT_EQ(k1.kept.size(), 1u);
  EXPECT_EQ(k1.kept[0], k2.kept[0]);  // one shared record, alive as long as a holder keeps it
  auto info = std::dynamic_pointer_cast<ArgComboInfo>(k1.kept[0]);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->score, 340);
  // A cast to another record type gives null, so a handler can tell what it was sent.
  EXPECT_FALSE(std::dynamic_pointer_cast<ArgCell>(k1.kept[0]));
}

TEST_F(EventCenterTest, ReturningChannelGivesTheLastHandlersResult) {
  Listener one("x"), three("xyz");
  bus().AddEvent(EventName::Style, EventMethodReturn(&one, &Listener::Answer));
  bus().AddEvent(EventName::Style, EventMethodReturn(&three, &Listener::Answer));
  EXPECT_EQ(bus().DispatchReturnEvent(EventName::Style), std::vector<int32_t>{3});
  bus().AddEvent(EventName::Style, EventMethodReturn(&one, &Listener::Answer));  // moves to the end
  EXPECT_EQ(bus().DispatchReturnEvent(EventName::Style), std::vector<int32_t>{1});
  // A different method on the same object is a new handler, so it joins as the third instead of
  // moving the second. Its empty result counts as the last one and hides the 1 and the 3 before
  // it.
  bus().AddEvent(EventName::Style, EventMethodReturn(&three, &Listener::Nothing));
  EXPECT_FALSE(bus().DispatchReturnEvent(EventName::Style).has_value());
  // The two channels are separate.
  EXPECT_FALSE(bus().HasEntry(EventName::Style));
  EXPECT_EQ(bus().ReturnHandlerCount(EventName::Style), 3u);
}

TEST_F(EventCenterTest, ComponentHandlersEndWithTheirComponent) {
  engine::World world;
  engine::Object* early = world.CreateObject("early");
  early->AddComponent<DyingDispatcher>();
  engine::Object* late = world.CreateObject("late");
  late->AddComponent<Subscriber>();
  Listener plain("plain");
  bus().AddEvent(EventName::Combo, EventMethod(&plain, &Listener::OnEvent));
  bus().DispatchEvent(EventName::Combo);
  // "sub" comes first because Awake already ran inside AddComponent, before the plain listener was
  // added.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"sub", "plain"}));
  EXPECT_EQ(bus().ReturnHandlerCount(EventName::Combo), 1u);

  // Both go at the end of one frame, the subscriber first: when the dispatcher's last hook sends,
  // the subscriber's own last hooks have run, so it is not called; afterwards nothing of it is left.
  g_calls.clear();
  // Destroy only requests the removal; the Step below carries it out. The subscriber is requested
  // first so that it is already ending when the dispatcher sends.
  late->Destroy();
  early->Destroy();
  world.Step(0.016f);
  bus().DispatchEvent(EventName::Combo);
  bus().DispatchEvent(EventName::Perfect);
  EXPECT_FALSE(bus().DispatchReturnEvent(EventName::Combo).has_value());
  // Checks who was called, not how often: the plain listener hears both the dying dispatcher and
  // the dispatch after the step.
  for (const std::string& c : g_calls) EXPECT_EQ(c, "plain");
  EXPECT_EQ(bus().HandlerCount(EventName::Combo), 1u);
  EXPECT_EQ(bus().HandlerCount(EventName::Perfect), 0u);
  EXPECT_EQ(bus().ReturnHandlerCount(EventName::Combo), 0u);
  EXPECT_FALSE(bus().HasEntry(EventName::Perfect));  // dropped, not only skipped
  // The listener is a local of this test, so its handler is taken off while it still exists.
  bus().RemoveEvent(EventName::Combo, EventMethod(&plain, &Listener::OnEvent));
}

TEST_F(EventCenterTest, RemoveAllEventsTakesOneReceiversHandlersFromBothChannels) {
  Listener a("a"), b("b");
  bus().AddEvent(EventName::Combo, EventMethod(&a, &Listener::OnEvent));
  bus().AddEvent(EventName::Perfect, EventMethod(&a, &Listener::Other));
  bus().AddEvent(EventName::Combo, EventMethodReturn(&a, &Listener::Answer));
  bus().AddEvent(EventName::Combo, EventMethod(&b, &Listener::OnEvent));
  // One call by receiver takes off three handlers, spread over two events and two channels, and
  // leaves those of b alone.
  bus().RemoveAllEvents(&a);
  bus().DispatchEvent(EventName::Combo);
  bus().DispatchEvent(EventName::Perfect);
  EXPECT_EQ(g_calls, std::vector<std::string>{"b"});
  EXPECT_FALSE(bus().HasEntry(EventName::Perfect));
  EXPECT_FALSE(bus().DispatchReturnEvent(EventName::Combo).has_value());
  bus().RemoveAllEvents(&a);  // twice is harmless
  EXPECT_EQ(bus().HandlerCount(EventName::Combo), 1u);
}

TEST(EventNameTest, NamesAndNumbersAreFixed) {
  struct Case {
    EventName name;
    int value;
    const char* text;
  };
  const Case cases[] = {{EventName::WipeOut, 0, "WipeOut"},
                        {EventName::ShowCurrentUI, 10, "ShowCurrentUI"},
                        {EventName::SceneLoadingCompleted, 12, "SceneLoadingCompleted"},
                        {EventName::PlayBreakFX, 18, "PlayBreakFX"},
                        {EventName::Compelete, 23, "Compelete"},
                        {EventName::Style, 29, "Style"}};
  // Each sample is checked three ways: number, name from value, and value from name.
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.name), c.value) << c.text;
    EXPECT_EQ(ToString(c.name), c.text);
    EXPECT_EQ(EventNameFromString(c.text), c.name);
  }
  // Going there and back for each number also shows that no two events share a name, since a
  // shared one could lead back to only one of them.
  for (int i = 0; i < kEventNameCount; ++i)
    EXPECT_EQ(EventNameFromString(ToString(static_cast<EventName>(i))), static_cast<EventName>(i));
  EXPECT_FALSE(EventNameFromString("wipeout").has_value());
  // The number after Style, 29, has no name and gives empty text.
  EXPECT_EQ(ToString(static_cast<EventName>(30)), "");
}

TEST(GlobalDataTest, FreshStateIsEmpty) {
  // The state is one object for the whole process, so values left by other tests have to be
  // dropped first.
  GlobalData::ResetForTests();
  GlobalData* g = GlobalData::Instance();
  EXPECT_EQ(g->curGameMode, GameMode::PVP);
  EXPECT_TRUE(g->dic_player.empty());
  EXPECT_TRUE(g->dic_props.empty());
  EXPECT_EQ(g->totalScore + g->curLevelScore + g->curLevel + g->id + g->alivePlayerCount, 0);
  EXPECT_TRUE(g->playerId.empty());
  // Players keep their seating order, whatever their ids.
  for (const char* id : {"0", "7", "10", "2"}) g->dic_player[id].id = id;
  std::vector<std::string> order;
  for (auto& [id, p] : g->dic_player) order.push_back(p.id);
  EXPECT_EQ(order, (std::vector<std::string>{"0", "7", "10", "2"}));
  GlobalData::ResetForTests();
}

}  // namespace
