// Measures how long the board's input mask outlasts the last visible movement: many generated
// boards are played to their end by a bot that taps a random removable group, with the three props
// asked for on the way (at rest and while a move is under way), frame by frame at a fixed frame
// time through the real board engine. After every move it counts the frames from the last frame in
// which a block the player sees moved, appeared or vanished to the frame the mask went down.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/register.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/art_catalogue.h"
#include "game/board/MapManager.h"
#include "game/board/register.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "tools/mask_delay/BoardWatch.h"

using Assets::Scripts::Event::EventCenter;
using Assets::Scripts::Event::EventName;

namespace {

// The scene objects the board engine works with.
constexpr const char* kScene = R"({"roots": [
  {"name": "Canvases", "children": [{"name": "CanvasNormal",
    "components": [{"type": "Canvas", "sortOrder": 0, "scaleFactor": 1}],
    "children": [{"name": "Map", "rect": {"stretch": true}, "children": [
      {"name": "img_pvpMask", "rect": {"stretch": true}, "children": [
        {"name": "root_pvp", "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [70, 200], "size": [1300, 2340]}}]},
      {"name": "root_pve", "active": false, "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [70, 200], "size": [1300, 2340]}},
      {"name": "img_mask", "active": false, "rect": {"stretch": true}, "components": [{"type": "Image", "color": [0, 0, 0, 0]}]}]}]}]},
  {"name": "Del"},
  {"name": "MapManager", "components": [{"type": "MapManager", "space": 10}]}
]})";

struct Options {
  int boards = 2000;
  uint64_t seed = 1;
  float dt = 1.0f / 60;
  std::string dataDir = FROSTPOP_DATA_DIR;
};

struct Tally {
  std::map<int, long> delays;  // frames -> moves
  long moves = 0, stuck = 0;
  int boards = 0;
};

// A random pick from a small generator of its own, so the bot's choices never disturb the game's
// random sequence (generation and shuffles draw from that).
struct Picker {
  uint64_t state;
  int operator()(int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  }
};

void PlayBoard(engine::World& world, MapManager& map, uint64_t seed, float dt, Tally* tally) {
  Picker pick{seed * 0x9e3779b97f4a7c15ull + 7};
  static const int kLevels[][2] = {{9, 3}, {9, 3}, {8, 4}, {9, 5}};  // rows, colours
  const auto& level = kLevels[pick(4)];
  engine::Random::Seed(seed);
  auto arg = std::make_shared<Assets::Scripts::Event::ArgMap>();
  arg->level = pick(10);
  arg->row = level[0];
  arg->column = 5;
  arg->colorCount = level[1];
  arg->line = 1 << 30;  // every board ends in a miss: the board is cleared at once
  EventCenter::Instance()->DispatchEvent(EventName::CreateMap, nullptr, arg);
  world.Step(dt);
  ++tally->boards;
  // Each prop once a board, on a random turn; about half of them asked for while a move runs.
  const EventName props[] = {EventName::Rainbow, EventName::Drill, EventName::Rearrange};
  int when[3], busy[3];
  for (int p = 0; p < 3; ++p) {
    when[p] = pick(12);
    busy[p] = pick(2);
  }
  auto step = [&] { world.Step(dt); };
  for (int turn = 0; turn < 400 && map.HasBoard() && !map.isSettlement; ++turn) {
    for (int p = 0; p < 3; ++p)
      if (when[p] == turn && !busy[p]) EventCenter::Instance()->DispatchEvent(props[p]);
    if (!map.MaskActive()) {
      const BoardModel& m = map.model();
      std::vector<int> choices;
      for (int i = 0; i < m.size(); ++i)
        if (m.IsLive(i) && (map.isDrill || m.HasPartner(i, m.color(i)))) choices.push_back(i);
      for (int i = 0; choices.empty() && i < m.size(); ++i)  // after a shuffle that left no group
        if (m.IsLive(i)) choices.push_back(i);
      if (choices.empty()) return;
      Cell* cell = map.SlotCell(choices[static_cast<size_t>(pick(static_cast<int>(choices.size())))]);
      if (!cell) return;
      cell->Tapped();
      for (int p = 0; p < 3; ++p)
        if (when[p] == turn && busy[p]) EventCenter::Instance()->DispatchEvent(props[p]);
    }
    const int delay = mask_delay::FramesMaskOutlastsMovement(map, step);
    if (delay == mask_delay::kSettled) return;
    if (delay == mask_delay::kStuck) {
      ++tally->stuck;
      fmt::print(stderr, "board seed {}: the mask never went down after turn {}\n", seed, turn);
      return;
    }
    ++tally->delays[delay];
    ++tally->moves;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Frames between the last visible movement on the board and the input mask going down"};
  app.add_option("--boards", o.boards, "boards to play")->check(CLI::PositiveNumber);
  app.add_option("--seed", o.seed, "seed of the first board (board i uses seed + i)");
  app.add_option("--dt", o.dt, "frame time in seconds")->check(CLI::Range(0.001, 0.25));
  app.add_option("--data-dir", o.dataDir, "the game's data folder");
  CLI11_PARSE(app, argc, argv);

  engine::Log::SetEnabled(false);
  engine::RegisterEngineComponents();
  engine::RegisterArt(game::BuiltInArt());  // the blocks' sprites, as the game has them
  RegisterBoardComponents();
  engine::SetPrefs(engine::Store::InMemory());
  engine::Resources res(o.dataDir);
  engine::World world;
  world.SetResources(&res);
  const nlohmann::json scene = nlohmann::json::parse(kScene);
  for (const auto& root : scene["roots"]) engine::InstantiateJson(root, nullptr, &res, "mask delay scene");
  engine::Object* host = world.Find("MapManager");
  MapManager* map = host ? host->GetComponent<MapManager>() : nullptr;
  if (!map) {
    fmt::print(stderr, "no board engine in the scene\n");
    return 1;
  }
  GlobalData* g = GlobalData::Instance();
  g->playerId = "0";
  for (const char* key : {"drill", "rainbow", "rearrange", "revive"}) g->dic_props[key] = false;
  EventCenter::Instance()->DispatchEvent(EventName::GetMapComponent);

  Tally tally;
  engine::Object* del = world.Find("Del");
  for (int b = 0; b < o.boards; ++b) {
    PlayBoard(world, *map, o.seed + static_cast<uint64_t>(b), o.dt, &tally);
    map->ClearData();
    if (del)
      for (const auto& child : del->children()) child->Destroy();
    world.Step(o.dt);
  }
  const int worst = tally.delays.empty() ? 0 : tally.delays.rbegin()->first;
  std::string spread;
  for (const auto& [frames, count] : tally.delays) spread += fmt::format(" {}:{}", frames, count);
  fmt::print(
      "mask delay after the last visible movement: worst {} frames over {} boards, {} moves ({} s frames, seeds "
      "{}..{})\n",
      worst, tally.boards, tally.moves, o.dt, o.seed, o.seed + static_cast<uint64_t>(o.boards) - 1);
  fmt::print("frames:moves{}\n", spread);
  if (tally.stuck) fmt::print("{} moves never brought the mask down\n", tally.stuck);
  return tally.stuck ? 1 : 0;
}
