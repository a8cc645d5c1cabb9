// Headless driver: parses one command per line and answers each with one JSON line.
#include "engine/driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/back_key.h"
#include "engine/button.h"
#include "engine/describe.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/parse_number.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/world.h"
#include "platform/backend.h"

namespace engine {

using nlohmann::json;

namespace {

// Runs text commands against a world: Run reads lines, Execute splits off the command name and
// calls a built-in or a game command, and the built-ins answer with JSON holding "ok" and, on
// failure, "error". The built-ins advance the game through StepFrame, so those that send input
// queue it first and then step one frame to have it routed. Built-ins are searched before the
// game's table, so a game command cannot replace one. That table is a single map shared by every
// driver in the process.
struct Entry {
  Driver::Command command;
  std::string usage, summary;
};

// A function-local static is built on first use, so commands can be added even while other files'
// statics are being initialised. std::less<> allows lookups by string_view without building a
// string.
std::map<std::string, Entry, std::less<>>& GameCommands() {
  static std::map<std::string, Entry, std::less<>> commands;
  return commands;
}

json Ok() {
  return json{{"ok", true}};
}
json Fail(std::string message) {
  return json{{"ok", false}, {"error", std::move(message)}};
}

// There is no quoting, so a path with spaces falls into several words; click, find, tree and
// screenshot read `rest` instead.
std::vector<std::string> SplitWords(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Finite numbers only: from_chars also reads "nan" and "inf", which no command can use.
bool ParseNumber(const std::string& s, double* out) {
  double v = 0;
  // Parsed into a local first, so *out changes only on success.
  if (!ParseFloat(s, &v) || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The whole string must be used up: "12" passes, while "12x", "1.5" and an empty string fail. So
// does "+5", because from_chars takes no plus sign.
bool ParseInteger(const std::string& s, long long* out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, *out);
  return r.ec == std::errc() && r.ptr == e;
}

// The same whole-string rule over the full 64-bit range; "-1" fails because from_chars accepts a
// minus only for signed types.
bool ParseUnsigned(const std::string& s, uint64_t* out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, *out);
  return r.ec == std::errc() && r.ptr == e;
}

constexpr float kDefaultDt = 1.0f / 60.0f;
// Bounds the work of one step command; at the default 1/60 s this many frames are about 4.6 hours
// of game time.
constexpr int kMaxStepFrames = 1'000'000;
// Far beyond any screen in layout units, yet exact in a float after scaling.
constexpr double kMaxTapUnits = 1'000'000;

// Keys by the names a script uses; Escape and Back are the window loop's back action, not listed.
constexpr std::pair<std::string_view, platform::Event::Key> kKeyNames[] = {
    {"up", platform::Event::Key::Up},
    {"down", platform::Event::Key::Down},
    {"left", platform::Event::Key::Left},
    {"right", platform::Event::Key::Right},
    {"w", platform::Event::Key::Up},
    {"s", platform::Event::Key::Down},
    {"a", platform::Event::Key::Left},
    {"d", platform::Event::Key::Right},
    {"enter", platform::Event::Key::Confirm},
    {"space", platform::Event::Key::Confirm},
    {"tab", platform::Event::Key::Tab},
    {"shift+tab", platform::Event::Key::BackTab},
    {"1", platform::Event::Key::Prop1},
    {"2", platform::Event::Key::Prop2},
    {"3", platform::Event::Key::Prop3},
    {"pad_up", platform::Event::Key::Up},
    {"pad_down", platform::Event::Key::Down},
    {"pad_left", platform::Event::Key::Left},
    {"pad_right", platform::Event::Key::Right},
    {"pad_a", platform::Event::Key::Confirm},
    {"other", platform::Event::Key::Other},
};

// Layout units (1440 x 2560 reference, origin bottom-left) to output pixels.
Vec2 LayoutToScreen(const World& world, double x, double y) {
  // Height alone sets the scale. On a screen 1280 pixels tall it is 0.5, so (100, 200) becomes x =
  // 50 and y = 1280 - 100 = 1180; the subtraction turns an origin at the bottom into one at the
  // top.
  float scale = world.screenHeight() / 2560.0f;
  return {static_cast<float>(x) * scale, world.screenHeight() - static_cast<float>(y) * scale};
}

}  // namespace

// The driver's own commands, in the order help lists them; the game's follow by name.
const Driver::BuiltIn Driver::kBuiltIns[] = {
    {"step", "step N [DT]", "run N frames of DT seconds (default 1, 1/60)", &Driver::StepCommand},
    {"click", "click PATH",
     "press and release at the centre of the object at PATH through the real input routing; one frame; "
     "answers with the object hit",
     &Driver::ClickCommand},
    {"tap", "tap X Y", "the same at layout coordinates (1440 x 2560 reference, origin bottom-left)",
     &Driver::TapCommand},
    {"key", "key NAME",
     "a key or gamepad button as the window passes it, then one frame: up down left right (w a s d, pad_up "
     "pad_down pad_left pad_right), enter space pad_a, tab shift+tab, 1 2 3, other (means nothing); answers with "
     "the focused button, null while the board has the keys; esc and back press the uppermost screen's back "
     "button and answer with it (null: the key does nothing there)",
     &Driver::KeyCommand},
    {"focus", "focus lost|gained", "the window losing or regaining its focus (the game pauses while it is away)",
     &Driver::FocusCommand},
    {"hover", "hover X Y|off",
     "the mouse standing at layout coordinates with no button held, or leaving the window; one frame",
     &Driver::HoverCommand},
    {"touch", "touch X Y", "a finger's tap at layout coordinates (a touch screen has no hover); one frame",
     &Driver::TouchCommand},
    {"find", "find PATH", "active flags, text, interactable, sprite, fill and screen rect of one object",
     &Driver::FindCommand},
    {"tree", "tree [PATH]", "the subtree at PATH, or the whole scene, as JSON", &Driver::TreeCommand},
    {"kv", "kv KEY [VALUE]",
     "read or write the key-value store (whole numbers as ints, other numbers as floats, the rest as text)",
     &Driver::KvCommand},
    {"screenshot", "screenshot FILE", "the current frame as PNG, drawn by the real renderer",
     &Driver::ScreenshotCommand},
    {"sounds", "sounds", "clips started since the last call, with source and volume", &Driver::SoundsCommand},
    {"mix", "mix start | mix [FILE]",
     "keep the sound output as heard from now on; then its peak, samples at full scale and the limiter's "
     "work so far, written to FILE as WAV when given",
     &Driver::MixCommand},
    {"log", "log", "diagnostic and error lines since the last call", &Driver::LogCommand},
    {"seed", "seed N", "fix the random sequence from here on (0 to 2^64-1)", &Driver::SeedCommand},
    {"help", "help", "list the commands", &Driver::HelpCommand},
    {"quit", "quit", "stop", &Driver::QuitCommand},
};

void Driver::AddCommand(std::string name, Command command, std::string help) {
  // "USAGE: what it does", the usage starting with the name.
  std::string usage = name, summary;
  // Splits at the first ": ", so "give N: add N coins" has the usage "give N" and the summary "add
  // N coins". Without a separator the whole help is the summary and the usage stays the bare name.
  if (size_t colon = help.find(": "); colon != std::string::npos) {
    usage = help.substr(0, colon);
    summary = help.substr(colon + 2);
  } else if (!help.empty()) {
    summary = std::move(help);
  }
  // Adding a name again replaces the earlier game command.
  GameCommands()[std::move(name)] = Entry{std::move(command), std::move(usage), std::move(summary)};
}

bool Driver::HasCommand(std::string_view name) {
  for (const BuiltIn& b : kBuiltIns)
    if (name == b.name) return true;
  return GameCommands().count(name) > 0;
}

std::vector<Driver::CommandInfo> Driver::Commands() {
  std::vector<CommandInfo> out;
  for (const BuiltIn& b : kBuiltIns) out.push_back({b.name, b.usage, b.summary});
  for (const auto& [name, e] : GameCommands()) out.push_back({name, e.usage, e.summary});
  return out;
}

// `window` may be null: only ScreenshotCommand uses it, and it then answers with an error.
Driver::Driver(World& world, Resources& resources, platform::Window* window)
    : world_(world), resources_(resources), window_(window) {}

void Driver::StepFrame(float dt) {
  // The world steps first, so a time scale changed during this frame already applies to its sound:
  // 0.1 s at scale 0.5 advances the audio by 0.05 s.
  world_.Step(dt);
  // The headless sound device has no clock of its own: it hears exactly the frames we step.
  if (auto* audio = world_.audio()) audio->Advance(dt * world_.time().timeScale);
}

json Driver::StepCommand(const Args& args, std::string_view) {
  long long n = 1;
  double dt = kDefaultDt;
  // N = 0 is allowed and runs nothing, which makes "step 0" a way to read the frame count and
  // time.
  if (!args.empty() && (!ParseInteger(args[0], &n) || n < 0 || n > kMaxStepFrames))
    return Fail(fmt::format("step: N must be a whole number from 0 to {}", kMaxStepFrames));
  if (args.size() > 1 && (!ParseNumber(args[1], &dt) || dt < 0 || dt > 10))
    return Fail("step: DT must be seconds from 0 to 10");
  for (long long i = 0; i < n; ++i) StepFrame(static_cast<float>(dt));
  json r = Ok();
  r["frame"] = world_.time().frameCount;
  r["time"] = world_.time().time;
  return r;
}

json Driver::ClickCommand(const Args&, std::string_view rest) {
  if (rest.empty()) return Fail("click: which object? (click PATH)");
  Object* o = world_.Find(rest);
  if (!o) return Fail(fmt::format("click: no object at '{}'", rest));
  // Without this check the press would go to whatever else lies at the inactive object's centre.
  if (!o->activeInHierarchy()) return Fail(fmt::format("click: '{}' is not active", o->Path()));
  // Only the position is passed on, so an object lying on top can take the press; "target" in the
  // answer tells which one was hit.
  return Press(ScreenCenter(*o));
}

json Driver::TapCommand(const Args& args, std::string_view) {
  double x = 0, y = 0;
  if (args.size() != 2 || !ParseNumber(args[0], &x) || !ParseNumber(args[1], &y) || std::abs(x) > kMaxTapUnits ||
      std::abs(y) > kMaxTapUnits)
    return Fail(fmt::format("tap: X Y in layout units (1440 x 2560 reference, origin bottom-left), each within ±{}",
                            kMaxTapUnits));
  return Press(LayoutToScreen(world_, x, y));
}

json Driver::KeyCommand(const Args& args, std::string_view) {
  if (args.size() != 1) return Fail("key: NAME (up down left right w a s d enter space tab shift+tab 1 2 3 pad_*)");
  // Esc and the phone's back key press the uppermost screen's back button (engine/back_key.h).
  if (args[0] == "esc" || args[0] == "back") {
    Object* pressed = PressBack(world_);
    StepFrame(kDefaultDt);
    json r = Ok();
    r["pressed"] = pressed ? json(pressed->Path()) : json(nullptr);
    return r;
  }
  const auto* named =
      std::find_if(std::begin(kKeyNames), std::end(kKeyNames), [&](const auto& k) { return k.first == args[0]; });
  // Names must match the table exactly, including case. An unknown name fails before any frame
  // runs.
  if (named == std::end(kKeyNames)) return Fail(fmt::format("key: no key named '{}'", args[0]));
  // Other keys reach nothing (the window loop drops them); so does the script's.
  if (named->second != platform::Event::Key::Other) KeysOf(world_).Press(named->second);
  StepFrame(kDefaultDt);
  json r = Ok();
  // Asked after the frame, so the answer shows where the key moved the focus. Outside keyboard
  // mode it is null even if a button is still focused.
  Button* focus = KeysOf(world_).focused(world_);
  r["focus"] = focus && KeysOf(world_).keyboardMode() ? json(focus->object().Path()) : json(nullptr);
  return r;
}

json Driver::FocusCommand(const Args& args, std::string_view) {
  if (args.size() != 1 || (args[0] != "lost" && args[0] != "gained")) return Fail("focus: lost or gained");
  // Sets or clears only the Focus reason and runs no frame. "paused" reports the world's overall
  // state, which need not be false after "gained" if another reason holds.
  world_.SetPaused(PauseReason::Focus, args[0] == "lost");
  json r = Ok();
  r["paused"] = world_.paused();
  return r;
}

json Driver::HoverCommand(const Args& args, std::string_view) {
  double x = 0, y = 0;
  // Both valid forms go on to the shared frame below; anything else, such as a single number,
  // returns an error without stepping.
  if (args.size() == 1 && args[0] == "off") {
    KeysOf(world_).Leave();
  } else if (args.size() == 2 && ParseNumber(args[0], &x) && ParseNumber(args[1], &y) && std::abs(x) <= kMaxTapUnits &&
             std::abs(y) <= kMaxTapUnits) {
    KeysOf(world_).Hover(LayoutToScreen(world_, x, y));
  } else {
    return Fail("hover: X Y in layout units, or off (the mouse left the window)");
  }
  StepFrame(kDefaultDt);
  return Ok();
}

json Driver::TouchCommand(const Args& args, std::string_view) {
  double x = 0, y = 0;
  if (args.size() != 2 || !ParseNumber(args[0], &x) || !ParseNumber(args[1], &y) || std::abs(x) > kMaxTapUnits ||
      std::abs(y) > kMaxTapUnits)
    return Fail("touch: X Y in layout units (a finger's tap)");
  const Vec2 px = LayoutToScreen(world_, x, y);
  // Queues the same pair of events as Press but with 1 as the last value instead of 0, and the
  // answer does not name what was hit.
  world_.QueuePointer({PointerEvent::Type::Down, px, 1});
  world_.QueuePointer({PointerEvent::Type::Up, px, 1});
  StepFrame(kDefaultDt);
  return Ok();
}

json Driver::Press(Vec2 px) {
  // Named before the frame: the tap's own frame may destroy what it hit (a hammer on a won
  // board's last block starts the next-level sequence at once).
  const Object* hit = Raycast(world_, px);
  json r = Ok();
  r["target"] = hit ? json(hit->Path()) : json(nullptr);
  // Both events are queued before the step, so one frame handles the whole press and release.
  world_.QueuePointer({PointerEvent::Type::Down, px, 0});
  world_.QueuePointer({PointerEvent::Type::Up, px, 0});
  StepFrame(kDefaultDt);
  // Output pixels, not layout units: for a tap these are the converted coordinates.
  r["x"] = px.x;
  r["y"] = px.y;
  return r;
}

json Driver::FindCommand(const Args&, std::string_view rest) {
  if (rest.empty()) return Fail("find: which object? (find PATH)");
  // Unlike click, this has no active check, so a hidden object can be described; its "active" and
  // "activeInHierarchy" fields tell the state.
  Object* o = world_.Find(rest);
  if (!o) return Fail(fmt::format("find: no object at '{}'", rest));
  json r = Ok();
  r["object"] = DescribeObject(*o);
  return r;
}

json Driver::TreeCommand(const Args&, std::string_view rest) {
  json r = Ok();
  // With a path "tree" is a single object, without one it is an array of root objects, so a reader
  // must expect both shapes.
  if (!rest.empty()) {
    Object* o = world_.Find(rest);
    if (!o) return Fail(fmt::format("tree: no object at '{}'", rest));
    r["tree"] = DescribeTree(*o);
  } else {
    json roots = json::array();
    for (auto& root : world_.roots()) roots.push_back(DescribeTree(*root));
    r["tree"] = roots;
  }
  return r;
}

json Driver::KvCommand(const Args& args, std::string_view rest) {
  if (args.empty()) return Fail("kv: KEY [VALUE]");
  Store& s = Prefs();
  const std::string& key = args[0];
  if (args.size() >= 2) {
    // Cut from the raw text rather than from args, so inner spaces survive: "kv title hello world"
    // stores "hello world".
    std::string value(rest.substr(rest.find(key) + key.size()));
    // With at least two words there is a non-blank character after the key, so the search cannot
    // return npos and erase everything.
    value.erase(0, value.find_first_not_of(" \t"));
    long long i = 0;
    double f = 0;
    // The order of the tests decides the stored type: whole numbers first, then other finite
    // numbers, and text only when both parsers refuse.
    if (ParseInteger(value, &i)) {
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return Fail("kv: a whole VALUE must fit in 32 bits");
      s.SetInt(key, static_cast<int>(i));
    } else if (ParseNumber(value, &f)) {
      // Tested before the cast, because converting a double outside float's range is undefined;
      // 1e39 is refused here.
      if (std::abs(f) > std::numeric_limits<float>::max()) return Fail("kv: VALUE is too large for a float");
      s.SetFloat(key, static_cast<float>(f));
    } else {
      s.SetString(key, value);
    }
  }
  json r = Ok();
  // Answers after a write too, so the caller sees what the store now returns for each type.
  // "exists" tells a missing key from a stored 0 or empty text.
  r["key"] = key;
  r["exists"] = s.HasKey(key);
  r["int"] = s.GetInt(key, 0);
  r["float"] = s.GetFloat(key, 0.f);
  r["string"] = s.GetString(key, "");
  return r;
}

json Driver::ScreenshotCommand(const Args&, std::string_view rest) {
  if (rest.empty()) return Fail("screenshot: FILE.png");
  if (!window_) return Fail("screenshot: no renderer in this run");
  platform::DrawList list;
  // Must precede BuildDrawList, so that the scene is laid out for the size it is rendered at. The
  // size stays set, so later tap coordinates are converted with it.
  world_.SetScreenSize(window_->renderer().Width(), window_->renderer().Height());
  BuildDrawList(world_, list);
  window_->renderer().Render(list);
  std::string error;
  if (!window_->renderer().SavePng(std::string(rest), &error)) return Fail("screenshot: " + error);
  json r = Ok();
  r["file"] = std::string(rest);
  r["width"] = window_->renderer().Width();
  r["height"] = window_->renderer().Height();
  return r;
}

json Driver::SoundsCommand(const Args&, std::string_view) {
  json list = json::array();
  // With no sound device the command still succeeds, with an empty list.
  if (auto* audio = world_.audio())
    for (auto& p : audio->TakePlayed())
      list.push_back({{"clip", p.clip}, {"source", p.source}, {"volume", p.volume}, {"loop", p.loop}});
  json r = Ok();
  r["sounds"] = list;
  return r;
}

json Driver::MixCommand(const Args& args, std::string_view) {
  auto* audio = world_.audio();
  if (!audio) return Fail("mix: there is no sound device");
  // The word "start" is taken here, so it cannot serve as a plain file name for the report.
  if (args.size() == 1 && args[0] == "start") {
    if (!audio->BeginMixCapture()) return Fail("mix: this sound device cannot keep its output");
    return Ok();
  }
  // The file name comes from args, so one containing a space counts as two words and is refused,
  // unlike in screenshot.
  if (args.size() > 1) return Fail("mix: start | [FILE]");
  auto report = audio->MixCapture(args.empty() ? std::string() : args[0]);
  if (!report) return Fail("mix: not started (mix start)");
  json r = Ok();
  r["seconds"] = report->seconds;
  r["peak"] = report->peak;
  // Decibels relative to an amplitude of 1: a peak of 0.5 gives about -6.02. Silence would give
  // minus infinity, which JSON cannot express, so -1000 is reported.
  r["peakDb"] = report->peak > 0 ? 20.0 * std::log10(static_cast<double>(report->peak)) : -1000.0;
  r["fullScale"] = report->fullScale;
  r["sumPeak"] = report->sumPeak;
  r["limitedSeconds"] = report->limitedSeconds;
  // The gain is floored at 1e-6 before the logarithm, so the figure goes no lower than -120; a
  // gain of 1 gives 0.
  r["minGainDb"] = 20.0 * std::log10(std::max(1e-6, static_cast<double>(report->minGain)));
  return r;
}

json Driver::LogCommand(const Args&, std::string_view) {
  json r = Ok();
  r["lines"] = Log::TakeRecorded();
  return r;
}

json Driver::SeedCommand(const Args& args, std::string_view) {
  uint64_t n = 0;
  // Parsed as unsigned because seeds above 2^63-1 do not fit the signed parser.
  if (args.size() != 1 || !ParseUnsigned(args[0], &n))
    return Fail(fmt::format("seed: N (a whole number from 0 to {})", std::numeric_limits<uint64_t>::max()));
  Random::Seed(n);
  return Ok();
}

json Driver::QuitCommand(const Args&, std::string_view) {
  // Only sets the flag: Run still writes this answer, then stops before reading another line.
  quit_ = true;
  return Ok();
}

json Driver::HelpCommand(const Args&, std::string_view) {
  json lines = json::array();
  // A command without a summary is listed by its usage alone, with no trailing colon.
  for (const CommandInfo& c : Commands()) lines.push_back(c.summary.empty() ? c.usage : c.usage + ": " + c.summary);
  json r = Ok();
  r["commands"] = std::move(lines);
  return r;
}

// Exceptions thrown by a handler become a failed answer, so one bad command does not end the
// session.
json Driver::Execute(std::string_view line) {
  try {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    size_t sp = line.find_first_of(" \t");
    std::string cmd(line.substr(0, sp));
    // For a bare command sp is npos. substr(0, npos) above takes the whole line, but sp + 1 would
    // wrap to 0 and make `rest` repeat the command, hence the test.
    std::string_view rest = sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);
    auto args = SplitWords(rest);
    if (cmd.empty()) return Fail("empty command; try help");
    for (const BuiltIn& b : kBuiltIns)
      if (cmd == b.name) return (this->*b.run)(args, rest);
    if (auto it = GameCommands().find(cmd); it != GameCommands().end()) return it->second.command(args, rest);
    return Fail(fmt::format("unknown command '{}'; try help", cmd));
  } catch (const std::exception& e) {
    return Fail(std::string("command failed: ") + e.what());
  } catch (...) {
    return Fail("command failed");
  }
}

int Driver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    std::string_view v = line;
    size_t first = v.find_first_not_of(" \t\r");
    // Skipped lines produce no output, so a script must pair answers with its command lines only.
    if (first == std::string_view::npos || v[first] == '#') continue;  // blank lines and comments
    // An indent of -1 keeps the answer on one line. The replace handler substitutes invalid UTF-8,
    // for instance from an echoed argument, where the default would throw, and this dump runs
    // outside Execute's try block.
    out << Execute(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    // Flushed after each answer, or a program waiting at the other end of a pipe could wait on
    // buffered text.
    out.flush();
  }
  // The result is 0 after quit and at the end of input alike; failed commands show only in their
  // JSON answers.
  return 0;
}

}  // namespace engine
