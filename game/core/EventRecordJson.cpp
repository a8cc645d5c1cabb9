// Event records by field name: one small field table per record type.
#include "game/core/EventRecordJson.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "game/core/Limits.h"

namespace Assets::Scripts::Event {

using nlohmann::json;

namespace {

// Turns JSON objects into event records and records back into JSON, driven by a table that gives
// each record type a factory and a list of fields. RecordFromJson picks the type by event name,
// makes a default record and lets the setter of each key check and store its value. RecordToJson
// finds the type from the object itself and calls every getter. A setter that refuses a value
// returns false with a phrase such as "expects an integer", which RecordFromJson completes with
// the type and field name.
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
// Highest index an ArgIntSingle record accepts.
constexpr int32_t kMaxSceneIndex = 1000;
constexpr double kMaxWorldUnits = 1e6;  // a break effect far off the screen, still exact in a float

using Setter = std::function<bool(EventArgs&, const json&, std::string*)>;
using Getter = std::function<json(const EventArgs&)>;

// One JSON key of a record. Both functions take the base type and cast down unchecked, so they may
// be called only on a record of the type whose table holds them.
struct Field {
  const char* name;
  Setter set;
  Getter get;
};

// make returns a new record with the struct's default values, which remain for any field the JSON
// does not mention.
struct RecordType {
  const char* typeName;
  std::function<ArgPtr()> make;
  std::vector<Field> fields;
};

bool ReadInt32(const json& v, int32_t* out, std::string* error) {
  // The JSON library treats 5.0 as a floating-point number, so it is refused here although it is
  // whole.
  if (!v.is_number_integer()) {
    *error = "expects an integer";
    return false;
  }
  // Read into a wider type first so that the range test sees the real value: 3000000000 is refused
  // instead of being cut down to some other 32-bit number.
  auto x = v.get<int64_t>();
  if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) {
    *error = "is out of the 32-bit range";
    return false;
  }
  *out = static_cast<int32_t>(x);
  return true;
}

bool ReadBoolean(const json& v, bool* out, std::string* error) {
  // Numbers do not stand in for booleans: 0 and 1 are refused.
  if (!v.is_boolean()) {
    *error = "expects true or false";
    return false;
  }
  *out = v.get<bool>();
  return true;
}

// Enumerations: the number or the value's name.
template <class E>
bool ReadEnum(const json& v, E* out, int count, std::optional<E> (*fromString)(std::string_view), std::string* error) {
  // A string is settled here as a name; a number in quotes goes to fromString as well and is not
  // read as a number.
  if (v.is_string()) {
    if (auto e = fromString(v.get<std::string>())) {
      *out = *e;
      return true;
    }
    *error = "names no value";
    return false;
  }
  // count is one past the highest accepted number, which relies on values numbered from 0 without
  // gaps. The local n keeps the target unchanged when the number is refused.
  int32_t n = 0;
  if (!ReadInt32(v, &n, error)) return false;
  if (n < 0 || n >= count) {
    *error = "is out of range";
    return false;
  }
  *out = static_cast<E>(n);
  return true;
}

// Whole numbers from `lo` to `hi`: what the game can build or add to without overflowing.
bool ReadBounded(const json& v, int32_t lo, int32_t hi, int32_t* out, std::string* error) {
  // n holds the value until it passes, so a refused number never reaches the record. Both ends are
  // allowed: with 0 to 1000, 1000 passes and 1001 does not.
  int32_t n = 0;
  if (!ReadInt32(v, &n, error)) return false;
  if (n < lo || n > hi) {
    *error = fmt::format("is {}; it must be from {} to {}", n, lo, hi);
    return false;
  }
  *out = n;
  return true;
}

// R is deduced from the member pointer, so the cast inside always matches the struct that owns the
// member. The lambdas capture the pointer and the bounds by value because the Field outlives this
// call.
template <class R>
Field IntField(const char* name, int32_t R::*member, int32_t lo, int32_t hi) {
  return {name,
          [member, lo, hi](EventArgs& a, const json& v, std::string* e) {
            return ReadBounded(v, lo, hi, &(static_cast<R&>(a).*member), e);
          },
          [member](const EventArgs& a) { return json(static_cast<const R&>(a).*member); }};
}

template <class R>
Field BoolField(const char* name, bool R::*member) {
  return {name,
          [member](EventArgs& a, const json& v, std::string* e) {
            return ReadBoolean(v, &(static_cast<R&>(a).*member), e);
          },
          [member](const EventArgs& a) { return json(static_cast<const R&>(a).*member); }};
}

// Reading takes a name or a number, but writing gives the name.
template <class R>
Field ColorField(const char* name, CellColor R::*member) {
  return {name,
          [member](EventArgs& a, const json& v, std::string* e) {
            return ReadEnum(v, &(static_cast<R&>(a).*member), kCellColorCount, &CellColorFromString, e);
          },
          [member](const EventArgs& a) { return json(std::string(ToString(static_cast<const R&>(a).*member))); }};
}

// Has exactly the signature that ReadEnum's function pointer parameter asks for.
std::optional<CellState> StateFromText(std::string_view t) {
  return CellStateFromString(t);
}

const std::map<std::string_view, RecordType>& Records() {
  // Built on the first call and shared from then on. The keys are views of string literals, so
  // they stay valid as long as the map.
  static const std::map<std::string_view, RecordType> records = [] {
    std::map<std::string_view, RecordType> m;
    m["ArgCell"] = {
        "ArgCell",
        [] { return std::make_shared<ArgCell>(); },
        {IntField("id", &ArgCell::id, 0, limits::kMaxSlots - 1),
         IntField("x", &ArgCell::x, 0, limits::kColumns - 1),
         IntField("y", &ArgCell::y, 0, limits::kMaxRows),  // the extra top row too
         {"state",
          [](EventArgs& a, const json& v, std::string* e) {
            // The 4 is a count, so the numbers 0 to 3 pass. A state numbered higher would be
            // refused as a number until this is raised, even if its name were known.
            return ReadEnum(v, &static_cast<ArgCell&>(a).state, 4, &StateFromText, e);
          },
          [](const EventArgs& a) { return json(std::string(ToString(static_cast<const ArgCell&>(a).state))); }},
         ColorField("color", &ArgCell::color)}};
    // row and column may equal their limits, since they are sizes, whereas x in ArgCell is an
    // index and stops one short of kColumns.
    m["ArgMap"] = {
        "ArgMap",
        [] { return std::make_shared<ArgMap>(); },
        {IntField("level", &ArgMap::level, 0, limits::kMaxLevel), IntField("row", &ArgMap::row, 0, limits::kMaxRows),
         IntField("column", &ArgMap::column, 0, limits::kColumns),
         IntField("colorCount", &ArgMap::colorCount, 0, limits::kMaxColors),
         IntField("line", &ArgMap::line, 0, kInt32Max), BoolField("isFirst", &ArgMap::isFirst)}};
    m["ArgIntSingle"] = {"ArgIntSingle",
                         [] { return std::make_shared<ArgIntSingle>(); },
                         {IntField("index", &ArgIntSingle::index, 0, kMaxSceneIndex)}};
    m["ArgBreakInfo"] = {"ArgBreakInfo",
                         [] { return std::make_shared<ArgBreakInfo>(); },
                         {{"pos",
                           [](EventArgs& a, const json& v, std::string* e) {
                             auto& p = static_cast<ArgBreakInfo&>(a).pos;
                             if (!v.is_array() || v.size() < 2 || v.size() > 3) {
                               *e = "expects [x, y] or [x, y, z]";
                               return false;
                             }
                             // Starts at zero so that z may be left out: [3, 4] gives (3, 4, 0).
                             float c[3] = {0, 0, 0};
                             for (size_t i = 0; i < v.size(); ++i) {
                               if (!v[i].is_number()) {
                                 *e = "expects numbers";
                                 return false;
                               }
                               const double x = v[i].get<double>();
                               // Written as a negated comparison so that NaN, for which every
                               // comparison is false, is refused too. The test runs on the double,
                               // before narrowing to float.
                               if (!(std::abs(x) <= kMaxWorldUnits)) {
                                 *e = fmt::format("holds {}; each must be within ±{}", x, kMaxWorldUnits);
                                 return false;
                               }
                               c[i] = static_cast<float>(x);
                             }
                             // Stored only after every component has passed, so a bad third number
                             // does not leave a half-changed position.
                             p = {c[0], c[1], c[2]};
                             return true;
                           },
                           [](const EventArgs& a) {
                             auto& p = static_cast<const ArgBreakInfo&>(a).pos;
                             return json::array({p.x, p.y, p.z});
                           }},
                          ColorField("color", &ArgBreakInfo::color)}};
    m["ArgComboInfo"] = {"ArgComboInfo",
                         [] { return std::make_shared<ArgComboInfo>(); },
                         {IntField("combo", &ArgComboInfo::combo, 0, limits::kMaxSlots),
                          IntField("score", &ArgComboInfo::score, 0, limits::kMaxTotalScore)}};
    m["ArgString"] = {"ArgString",
                      [] { return std::make_shared<ArgString>(); },
                      {{"str",
                        [](EventArgs& a, const json& v, std::string* e) {
                          if (!v.is_string()) {
                            *e = "expects a string";
                            return false;
                          }
                          static_cast<ArgString&>(a).str = v.get<std::string>();
                          return true;
                        },
                        [](const EventArgs& a) { return json(static_cast<const ArgString&>(a).str); }}}};
    // level may go one past the highest level that ArgMap accepts.
    m["ArgLevelTarget"] = {
        "ArgLevelTarget",
        [] { return std::make_shared<ArgLevelTarget>(); },
        {BoolField("show", &ArgLevelTarget::show), IntField("level", &ArgLevelTarget::level, 0, limits::kMaxLevel + 1),
         IntField("score", &ArgLevelTarget::score, 0, kInt32Max)}};
    m["ArgProps"] = {"ArgProps",
                     [] { return std::make_shared<ArgProps>(); },
                     {BoolField("drill", &ArgProps::drill), BoolField("rainbow", &ArgProps::rainbow),
                      BoolField("rearrange", &ArgProps::rearrange), BoolField("revive", &ArgProps::revive)}};
    m["ArgStyle"] = {
        "ArgStyle",
        [] { return std::make_shared<ArgStyle>(); },
        {{"style",
          [](EventArgs& a, const json& v, std::string* e) {
            // As with the cell state, 3 is the count of accepted numbers, 0 to 2.
            return ReadEnum(v, &static_cast<ArgStyle&>(a).style, 3, &StyleFromString, e);
          },
          [](const EventArgs& a) { return json(std::string(ToString(static_cast<const ArgStyle&>(a).style))); }}}};
    return m;
  }();
  return records;
}

// The record structs derive directly from EventArgs and not from one another, so at most one cast
// succeeds and the order of the tests does not matter. A new record type needs a branch here as
// well as an entry in Records and a case in RecordTypeOf.
const RecordType* TypeOfRecord(const EventArgs& a) {
  const char* name = nullptr;
  if (dynamic_cast<const ArgCell*>(&a))
    name = "ArgCell";
  else if (dynamic_cast<const ArgMap*>(&a))
    name = "ArgMap";
  else if (dynamic_cast<const ArgIntSingle*>(&a))
    name = "ArgIntSingle";
  else if (dynamic_cast<const ArgBreakInfo*>(&a))
    name = "ArgBreakInfo";
  else if (dynamic_cast<const ArgComboInfo*>(&a))
    name = "ArgComboInfo";
  else if (dynamic_cast<const ArgString*>(&a))
    name = "ArgString";
  else if (dynamic_cast<const ArgLevelTarget*>(&a))
    name = "ArgLevelTarget";
  else if (dynamic_cast<const ArgProps*>(&a))
    name = "ArgProps";
  else if (dynamic_cast<const ArgStyle*>(&a))
    name = "ArgStyle";
  if (!name) return nullptr;
  // at throws for a missing key, so every name assigned above must also be a key of Records.
  return &Records().at(name);
}

}  // namespace

// Each non-empty text returned here must be a key of Records, because RecordFromJson looks it up
// with at.
std::string_view RecordTypeOf(EventName name) {
  switch (name) {
    case EventName::WipeOut:
      return "ArgCell";
    case EventName::CreateMap:
    case EventName::ShowCurLevelInfo:
      return "ArgMap";
    case EventName::SceneLoadingCompleted:
      return "ArgIntSingle";
    case EventName::ShowParticleSystem:
    case EventName::HideParticleSystem:
    case EventName::ShowCommonParticleSystem:
    case EventName::HideCommonParticleSystem:
      return "ArgString";
    case EventName::PlayBreakFX:
      return "ArgBreakInfo";
    case EventName::Combo:
      return "ArgComboInfo";
    case EventName::ShowTarget:
      return "ArgLevelTarget";
    case EventName::InitProps:
      return "ArgProps";
    case EventName::Style:
      return "ArgStyle";
    // Events not listed carry no record; RecordFromJson then accepts nothing but null for them.
    default:
      return "";
  }
}

// out is cleared at the start and set only once every key has passed, so a failure never hands
// over a partly filled record.
bool RecordFromJson(EventName name, const json& j, ArgPtr* out, std::string* error) {
  *out = nullptr;
  // Null is accepted for every event, including those with a record type, and succeeds with an
  // empty pointer. Handlers of such events can thus receive no record.
  if (j.is_null()) return true;
  std::string_view typeName = RecordTypeOf(name);
  if (typeName.empty()) {
    *error = std::string(ToString(name)) + " carries no record";
    return false;
  }
  if (!j.is_object()) {
    *error = std::string(typeName) + " must be a JSON object of its fields";
    return false;
  }
  const RecordType& type = Records().at(typeName);
  ArgPtr record = type.make();
  // The keys given drive the loop, not the fields of the type, so nothing is required: {"level":
  // 3} for CreateMap gives level 3 with the other fields at 0 or false, and an empty object gives
  // a record of defaults.
  for (auto& [key, value] : j.items()) {
    const Field* field = nullptr;
    for (const Field& f : type.fields)
      if (key == f.name) field = &f;
    // An unknown key fails the whole record instead of being ignored, so a misspelt field cannot
    // pass as a default. The message lists the valid names, as in "ArgIntSingle has no field 'x'
    // (fields: index)".
    if (!field) {
      std::string known;
      for (const Field& f : type.fields) known += (known.empty() ? "" : ", ") + std::string(f.name);
      *error = std::string(typeName) + " has no field '" + key + "' (fields: " + known + ")";
      return false;
    }
    std::string why;
    // The setter's phrase is written to follow the field name: an index of 2000 reads
    // "ArgIntSingle.index is 2000; it must be from 0 to 1000".
    if (!field->set(*record, value, &why)) {
      *error = std::string(typeName) + "." + key + " " + why;
      return false;
    }
  }
  *out = std::move(record);
  return true;
}

json RecordToJson(const ArgPtr& arg) {
  if (!arg) return nullptr;
  const RecordType* type = TypeOfRecord(*arg);
  // A record of a type the table does not know is still reported, but without fields.
  if (!type) return json{{"type", "EventArgs"}};
  json j = json::object();
  // "type" is not a field of any record, so this output must lose that key before RecordFromJson
  // will accept it.
  j["type"] = type->typeName;
  for (const Field& f : type->fields) j[f.name] = f.get(*arg);
  return j;
}

}  // namespace Assets::Scripts::Event
