// Event records from and to JSON by field name, for the headless driver's "event" command and logs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "game/core/EventArgs.h"
#include "game/core/EventName.h"

namespace Assets::Scripts::Event {

// Which record an event carries: "" for none, else the record type's name ("ArgMap").
std::string_view RecordTypeOf(EventName name);

// Builds the record for `name` from a JSON object of its fields by name (missing fields stay zero).
// JSON null gives no record. False with a one-line reason in `error` for a record that does not fit:
// not an object, an unknown field, a field of the wrong type, or a record for an event without one.
bool RecordFromJson(EventName name, const nlohmann::json& j, ArgPtr* out, std::string* error);

// The record's fields by name; null for no record.
nlohmann::json RecordToJson(const ArgPtr& arg);

}  // namespace Assets::Scripts::Event
