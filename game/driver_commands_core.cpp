// Driver commands: dispatch an event with a record, print the global state, print the open screens.
#include "game/driver_commands_core.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/driver.h"
#include "engine/object.h"
#include "game/core/EventCenter.h"
#include "game/core/EventRecordJson.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/UIManager.h"

using nlohmann::json;
namespace ev = Assets::Scripts::Event;

namespace {

// Answers driver command lines with JSON objects whose "ok" tells success from failure, the latter
// built by Fail with an "error" text. The event command acts on the game by dispatching on the
// bus, while the other two report what GlobalData and UIManager hold. RegisterCoreDriverCommands
// has to run first, since it ties the handlers to their command words.
json Fail(std::string message) {
  return json{{"ok", false}, {"error", std::move(message)}};
}

// event NAME [JSON record]
json EventCommand(const std::vector<std::string>& args, std::string_view rest) {
  // Every failure below returns before DispatchEvent, so a rejected line reaches no handler.
  if (args.empty()) return Fail("usage: event NAME [JSON record]");
  auto name = ev::EventNameFromString(args[0]);
  if (!name) return Fail("unknown event '" + args[0] + "'");
  // The record is whatever follows the name on the line.
  size_t at = rest.find(args[0]);
  // With rest "NextLevel {}" the name is found at 0 and is 9 long, which leaves " {}" and, once
  // trimmed, "{}". A name not found in rest counts as no record text.
  std::string_view recordText = at == std::string_view::npos ? std::string_view{} : rest.substr(at + args[0].size());
  while (!recordText.empty() && (recordText.front() == ' ' || recordText.front() == '\t')) recordText.remove_prefix(1);

  // Stays null for an event without a record type when no text follows the name.
  ev::ArgPtr record;
  std::string_view typeName = ev::RecordTypeOf(*name);
  if (recordText.empty()) {
    // A record-carrying event gets a fresh record with every field zero, as a dispatcher would make it.
    if (!typeName.empty()) {
      std::string error;
      if (!ev::RecordFromJson(*name, json::object(), &record, &error)) return Fail(error);
    }
  } else {
    // The false turns parse exceptions off, so malformed text comes back as a discarded value.
    json j = json::parse(recordText, nullptr, false);
    if (j.is_discarded()) return Fail("the record is not valid JSON");
    std::string error;
    // A typed null dispatches with no record, unlike leaving the text out, which sends a zeroed
    // one to a record-carrying event.
    if (!ev::RecordFromJson(*name, j, &record, &error)) return Fail(error);
  }
  // Counted before the dispatch, because a handler may add or remove handlers while it runs.
  size_t handlers = ev::EventCenter::Instance()->HandlerCount(*name);
  ev::EventCenter::Instance()->DispatchEvent(*name, nullptr, record);
  // The record is turned into JSON after the dispatch, so fields that handlers changed in it show
  // their new values.
  return json{{"ok", true}, {"event", args[0]}, {"handlers", handlers}, {"record", ev::RecordToJson(record)}};
}

json StateCommand(const std::vector<std::string>&, std::string_view) {
  const GlobalData& g = *GlobalData::Instance();
  json players = json::array();
  // An array keeps the seating order; a JSON object would sort the players by key.
  for (const auto& [key, p] : g.dic_player) {
    json lose = nullptr;
    if (engine::Object* o = p.go_lose.get()) lose = json{{"path", o->Path()}, {"active", o->activeSelf()}};
    players.push_back({{"key", key},
                       {"id", p.id},
                       {"headName", p.headName},
                       {"province", p.province},
                       {"dead", p.dead},
                       {"score", p.score},
                       {"go_lose", lose}});
  }
  // Made an object explicitly, so that an empty dic_props prints as {} and not null.
  json props = json::object();
  for (const auto& [k, v] : g.dic_props) props[k] = v;
  return json{{"ok", true},
              {"totalScore", g.totalScore},
              {"curLevelScore", g.curLevelScore},
              {"id", g.id},
              {"username", g.username},
              {"curLevel", g.curLevel},
              {"curGameMode", std::string(ToString(g.curGameMode))},
              {"dic_player", players},
              {"alivePlayerCount", g.alivePlayerCount},
              {"playerId", g.playerId},
              {"dic_props", props},
              {"str_head", g.str_head}};
}

json ScreensCommand(const std::vector<std::string>&, std::string_view) {
  using Assets::Scripts::UI::Base::UIManager;
  UIManager* m = UIManager::Instance();
  if (!m) return Fail("no UIManager on \"Canvases\" in this scene");
  json reg = json::object();
  // JSON keys are text and sort as such, so position "10" is listed before "2".
  for (const auto& [pos, name] : m->ui) reg[std::to_string(pos)] = name;
  json loaded = json::object();
  for (const auto& [name, obj] : m->uiObjList) {
    engine::Object* o = obj.get();
    // An entry can outlive its object; the empty reference is then reported instead of being
    // followed.
    loaded[name] = o ? json(o->activeSelf() ? "active" : "inactive") : json("destroyed");
  }
  json pending = nullptr;
  if (engine::Object* p = m->currentUI.get()) pending = p->name();
  json top = nullptr;
  if (auto t = m->GetTop()) top = *t;
  return json{{"ok", true}, {"ui", reg}, {"chair", m->chair}, {"top", top}, {"pending", pending}, {"loaded", loaded}};
}

}  // namespace

void RegisterCoreDriverCommands() {
  engine::Driver::AddCommand("event", EventCommand, "event NAME [JSON record]: dispatch on the bus");
  engine::Driver::AddCommand("state", StateCommand, "state: the global game state, players and props");
  engine::Driver::AddCommand("screens", ScreensCommand, "screens: open screens by position, chair, pending screen");
}
