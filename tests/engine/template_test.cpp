// Templates: trees with rects, components, fields and references; hooks after the tree is complete;
// bad input reported, never a crash.
#include "engine/template.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"

using namespace engine;
using nlohmann::json;

namespace {

// Builds object trees from JSON and checks their rects, component fields, references and hook
// order, then loads templates, atlases and clips through Resources. Panel is the component under
// test: Load reads its fields and leaves the button path to be resolved later, and Awake records
// whether the reference was set by then. It has to be registered under "TestPanel" before a
// template can name it, which the fixture does once for the suite. Tests of bad input silence the
// log's echo, empty the recorded lines and then inspect what was logged.
struct Panel : Component {
  int count = 0;
  std::string title;
  Ref<Object> button;
  bool sawButtonInAwake = false;
  void Load(const json& f, TemplateContext& ctx) override {
    ReadInt(f, "count", &count);
    ReadString(f, "title", &title);
    std::string path;
    // The path may name a child that is not built yet when Load runs, so only a callback is queued
    // here. Without a "button" field nothing is queued and the reference stays null.
    if (ReadString(f, "button", &path)) ctx.ResolveLater(path, [this](Object* o) { button = o; });
  }
  // Needs both the resolved reference and a findable node. The button is inactive in the dialog
  // below, so Find has to reach inactive objects too.
  void Awake() override { sawButtonInAwake = static_cast<bool>(button) && object().Find("box/btn_yes"); }
};

struct Templates : ::testing::Test {
  static void SetUpTestSuite() { ComponentRegistry::Instance().Register<Panel>("TestPanel"); }
  World world;
};

// One "anchor" point sets both anchorMin and anchorMax, while "stretch" gives the box an anchorMax
// of (1, 1) and no sizeDelta. The button path starts at the object that holds the component, not
// at the root's parent.
const char* kDialog = R"({
  "name": "Diag", "rect": {"anchor": [0.5, 1], "pivot": [0, 1], "pos": [10, -20], "size": [300, 200], "rot": 15},
  "components": [{"type": "TestPanel", "count": 3, "title": "标题", "button": "box/btn_yes"}],
  "children": [
    {"name": "box", "rect": {"stretch": true}, "children": [
      {"name": "btn_yes", "active": false}
    ]}
  ]
})";

TEST_F(Templates, BuildsTreeFieldsAndReferencesBeforeAwake) {
  Object* parent = world.CreateObject("CanvasNormal");
  Object* o = InstantiateJson(json::parse(kDialog), parent, nullptr, "test");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->parent(), parent);
  EXPECT_EQ(o->rect().anchorMin, Vec2(0.5f, 1));
  EXPECT_EQ(o->rect().anchorMax, Vec2(0.5f, 1));
  EXPECT_EQ(o->rect().pivot, Vec2(0, 1));
  EXPECT_EQ(o->rect().anchoredPosition, Vec2(10, -20));
  EXPECT_EQ(o->rect().sizeDelta, Vec2(300, 200));
  EXPECT_FLOAT_EQ(o->rect().rotation, 15);
  Object* box = o->Find("box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->rect().anchorMax, Vec2(1, 1));
  EXPECT_EQ(box->rect().sizeDelta, Vec2(0, 0));
  auto* panel = o->GetComponent<Panel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->count, 3);
  EXPECT_EQ(panel->title, "标题");
  EXPECT_EQ(panel->button.get(), o->Find("box/btn_yes"));
  EXPECT_TRUE(panel->sawButtonInAwake);
  EXPECT_FALSE(o->Find("box/btn_yes")->activeSelf());
}

TEST_F(Templates, InactiveRootWaitsForActivation) {
  json j = json::parse(kDialog);
  j["active"] = false;
  Object* o = InstantiateJson(j, nullptr, nullptr, "test");
  ASSERT_NE(o, nullptr);
  auto* panel = o->GetComponent<Panel>();
  EXPECT_FALSE(o->activeSelf());
  // The component exists and its fields are loaded, but Awake is held back until SetActive(true)
  // below.
  EXPECT_FALSE(panel->sawButtonInAwake);
  o->SetActive(true);
  EXPECT_TRUE(panel->sawButtonInAwake);
}

// A number a float or an int cannot hold is no value: the field stays as it was.
TEST(TemplateFields, NumbersBeyondTheirTypeAreNotRead) {
  // A float ends near 3.4e38 and a 32-bit int at 2147483647, so 1e39 and 3e9 do not fit. 2.5 is
  // refused as an int and not cut to 2.
  const json j = json::parse(R"({"huge": 1e39, "tiny": -1e39, "big": 3e9, "half": 2.5, "ok": 7,
                                 "pair": [1e39, 0], "colour": [1e39, 0, 0, 1]})");
  float f = 1;
  EXPECT_FALSE(ReadFloat(j, "huge", &f));
  EXPECT_FALSE(ReadFloat(j, "tiny", &f));
  EXPECT_EQ(f, 1);
  int i = 1;
  for (const char* key : {"huge", "big", "half"}) EXPECT_FALSE(ReadInt(j, key, &i)) << key;
  EXPECT_EQ(i, 1);
  EXPECT_TRUE(ReadInt(j, "ok", &i));
  EXPECT_EQ(i, 7);
  Vec2 v{1, 1};
  // One number out of range rejects the whole pair, and the target keeps its old value. The next
  // call fails because a single number is not a pair.
  EXPECT_FALSE(ReadVec2(j, "pair", &v));
  EXPECT_FALSE(ReadVec2(j, "huge", &v));
  EXPECT_EQ(v.x, 1);
  Color c;
  EXPECT_FALSE(ReadColor(j, "colour", &c));
}

TEST_F(Templates, BadInputIsReportedNotFatal) {
  Log::SetEcho(false);
  // Lines are recorded even with the echo off, so older ones are dropped here to leave only those
  // this test causes.
  Log::TakeRecorded();
  EXPECT_EQ(InstantiateJson(json::array(), nullptr, nullptr, "bad"), nullptr);
  // Unknown types and broken references are skipped with an error each; the rest is built.
  json j = json::parse(R"({"name": "x", "components": [{"type": "NoSuchThing"}, {"nope": 1},
      {"type": "TestPanel", "count": "three", "button": "missing/path"}], "children": [3, {"name": "ok"}]})");
  Object* o = InstantiateJson(j, nullptr, nullptr, "bad");
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o->Find("ok"), nullptr);
  auto* panel = o->GetComponent<Panel>();
  ASSERT_NE(panel, nullptr);
  // The text "three" is not converted: count keeps its default of 0, and the component is still
  // created.
  EXPECT_EQ(panel->count, 0);
  EXPECT_FALSE(panel->button);
  auto lines = Log::TakeRecorded();
  EXPECT_GE(lines.size(), 4u);
  // The name passed as the last argument must appear in each line, so that a message can be traced
  // to its source.
  for (auto& l : lines) EXPECT_NE(l.find("bad"), std::string::npos) << l;
  Log::SetEcho(true);
}

TEST_F(Templates, ResourcesParseOnceAndNameTheFaultyFile) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  fs::path dir = fs::temp_directory_path() / ("frostpop-res-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Prefab/ui");
  // The child refers to "ui/leaf" without the "Prefab/" that LoadTemplate is given. Its own "name"
  // wins over the one in leaf.json, while the size of (5, 6) comes from that file.
  std::ofstream(dir / "Prefab/ui/good.json")
      << R"({"name": "good", "children": [{"template": "ui/leaf", "name": "renamed"}]})";
  std::ofstream(dir / "Prefab/ui/leaf.json") << R"({"name": "leaf", "rect": {"size": [5, 6]}})";
  std::ofstream(dir / "Prefab/ui/broken.json") << "{\n  \"name\": \"x\",\n  \"children\": [ }\n";
  Resources res(dir.string());
  auto t = res.LoadTemplate("Prefab/ui/good");
  ASSERT_TRUE(t);
  // Pointers are compared, so an equal but newly parsed template would fail.
  EXPECT_EQ(res.LoadTemplate("Prefab/ui/good"), t);
  // The resources are passed along so that the nested "ui/leaf" can be loaded while the tree is
  // built.
  Object* o = Instantiate(*t, nullptr, &res);
  ASSERT_NE(o->Find("renamed"), nullptr);
  EXPECT_EQ(o->Find("renamed")->rect().sizeDelta, Vec2(5, 6));

  Log::SetEcho(false);
  Log::TakeRecorded();
  EXPECT_EQ(res.LoadTemplate("Prefab/ui/broken"), nullptr);
  EXPECT_EQ(res.LoadTemplate("Prefab/ui/absent"), nullptr);
  EXPECT_EQ(res.LoadTemplate("../../etc/passwd"), nullptr);
  auto lines = Log::TakeRecorded();
  // Three loads fail but only the broken file is logged; an absent file and a path that climbs out
  // of the folder just give null.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("broken.json:3:"), std::string::npos) << lines[0];
  Log::SetEcho(true);
  fs::remove_all(dir);
}

TEST(Resources, ProceduralAtlasesAndClips) {
  Resources res(FROSTPOP_DATA_DIR);
  auto cells = res.LoadAtlas("Texture/atlas_cell");
  ASSERT_TRUE(cells);
  auto pink = cells->GetSprite("pink");
  ASSERT_TRUE(pink);
  // The sprite path joins atlas and sprite name without the "Texture/" folder, and must give the
  // very same sprite object as the atlas does.
  EXPECT_EQ(res.LoadSprite("atlas_cell/pink"), pink);
  EXPECT_NE(pink->svg.find("<svg"), std::string::npos);
  EXPECT_EQ(cells->GetSprite("no such sprite"), nullptr);
  EXPECT_EQ(res.LoadAtlas("atlas_nothing"), nullptr);
  auto clip = res.LoadClip("Audio/glass1");
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->wav.size(), 44u);
  EXPECT_GT(clip->seconds, 0.f);
  // As with templates, a second load must hand back the same clip object.
  EXPECT_EQ(res.LoadClip("Audio/glass1"), clip);
  EXPECT_EQ(res.LoadClip("Audio/none"), nullptr);
}

}  // namespace
