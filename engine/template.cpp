// Instantiating templates: objects first, then component fields, then object references, then the
// creation hooks of the whole tree, so that a component's Awake sees its finished subtree.
#include "engine/template.h"

#include <fmt/format.h>

#include <cmath>
#include <deque>
#include <limits>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

using nlohmann::json;

// Queues the pair without looking anything up, since the named object may not be usable yet.
// Finish runs the queue in the order it was filled.
void TemplateContext::ResolveLater(std::string path, std::function<void(Object*)> assign) {
  pending_.emplace_back(std::move(path), std::move(assign));
}

// Keeps the message for warnings() and logs it at once, prefixed with the template's source.
void TemplateContext::Warn(const std::string& message) {
  warnings_.push_back(message);
  Log::Error(fmt::format("{}: {}", source_, message));
}

// Meant to run after the Load of every component. A path that finds nothing is reported, yet its
// callback still runs with null, so each callback must accept null.
void TemplateContext::Finish() {
  for (auto& [path, assign] : pending_) {
    Object* target = root_->Find(path);
    if (!target) Warn(fmt::format("reference '{}' names no object in the template", path));
    assign(target);
  }
  pending_.clear();
}

namespace {

// A JSON number a float holds without becoming infinite.
bool AsFloat(const json& v, float* out) {
  if (!v.is_number()) return false;
  const double x = v.get<double>();
  // Tested as a double before narrowing: 1e39 is a valid double but lies beyond the float maximum
  // of about 3.4e38. Written as a negated <= so that NaN, which fails any comparison, is rejected
  // too.
  if (!(std::abs(x) <= std::numeric_limits<float>::max())) return false;
  *out = static_cast<float>(x);
  return true;
}

}  // namespace

bool ReadFloat(const json& j, const char* key, float* out) {
  auto it = j.find(key);
  return it != j.end() && AsFloat(*it, out);
}

// Accepts a number by value, not by JSON type: 3.0 reads as 3, while 3.5 is refused. The range
// test has to precede the cast, because converting an out-of-range double to int is undefined.
bool ReadInt(const json& j, const char* key, int* out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  const double x = it->get<double>();
  if (x != std::floor(x) || x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return false;
  *out = static_cast<int>(x);
  return true;
}

bool ReadBool(const json& j, const char* key, bool* out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_boolean()) return false;
  *out = it->get<bool>();
  return true;
}

bool ReadString(const json& j, const char* key, std::string* out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  *out = it->get<std::string>();
  return true;
}

// A single number fills both axes, so "scale": 2 gives {2, 2}. Array elements go into locals
// first, so a bad second element can't leave a half-written result.
bool ReadVec2(const json& j, const char* key, Vec2* out) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  float x = 0, y = 0;
  if (AsFloat(*it, &x)) {
    *out = {x, x};
    return true;
  }
  if (!it->is_array() || it->size() != 2 || !AsFloat((*it)[0], &x) || !AsFloat((*it)[1], &y)) return false;
  *out = {x, y};
  return true;
}

bool ReadColor(const json& j, const char* key, Color* out) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (it->is_string()) return ParseColor(it->get<std::string>(), out);
  if (!it->is_array() || (it->size() != 3 && it->size() != 4)) return false;
  // Preset to 1 so that a three-element array yields an opaque colour. As in ReadVec2, the result
  // is written only after each element has passed.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < it->size(); ++i)
    if (!AsFloat((*it)[i], &c[i])) return false;
  *out = {c[0], c[1], c[2], c[3]};
  return true;
}

namespace {

// Applies the shorthands before the specific keys, so the specific ones win: with "stretch": true
// and "size": [0, -20] the anchors span the parent and sizeDelta ends as {0, -20}. Keys that are
// absent keep the values the RectTransform already had.
void ReadRect(const json& node, RectTransform& r) {
  auto it = node.find("rect");
  if (it == node.end() || !it->is_object()) return;
  const json& j = *it;
  Vec2 anchor;
  if (ReadVec2(j, "anchor", &anchor)) r.anchorMin = r.anchorMax = anchor;
  bool stretch = false;
  if (ReadBool(j, "stretch", &stretch) && stretch) {
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
  }
  ReadVec2(j, "anchorMin", &r.anchorMin);
  ReadVec2(j, "anchorMax", &r.anchorMax);
  ReadVec2(j, "pivot", &r.pivot);
  ReadVec2(j, "pos", &r.anchoredPosition);
  ReadVec2(j, "size", &r.sizeDelta);
  ReadVec2(j, "scale", &r.scale);
  ReadFloat(j, "rot", &r.rotation);
}

// State shared by the whole BuildNode recursion. It gathers components with their JSON, so that
// InstantiateJson can load fields once the tree is complete.
struct Build {
  Resources* resources;
  int depth = 0;
  // Must stay a deque: push_back leaves existing elements in place, whereas a vector would move
  // them and break the pointers held in `fields`.
  std::deque<json> merged;  // nodes merged from nested templates, alive until fields are read
  std::vector<std::pair<Component*, const json*>> fields;
  // Collected here because a TemplateContext needs the root, which doesn't exist until BuildNode
  // returns.
  std::vector<std::string> errors;
  // The root's requested state, applied only after fields and references are set.
  bool rootActive = true;
};

// Objects and components only; no hook runs because the root is built inactive.
Object* BuildNode(const json& node, Object* parent, Build& b, bool isRoot) {
  if (!node.is_object()) {
    b.errors.push_back("a template node is not a JSON object");
    return nullptr;
  }
  // Depth grows by one per level of children, so a template that contains itself as a child ends
  // here instead of exhausting the stack. The root is at depth 0, which leaves depths 0 to 63
  // usable.
  if (b.depth >= 64) {
    b.errors.push_back("templates nest deeper than 64 levels");
    return nullptr;
  }
  const json* n = &node;
  // A node may be another template with overrides: {"template": "ui/btn_yes", "name": ..., "rect": ...}.
  if (auto t = node.find("template"); t != node.end() && t->is_string()) {
    auto base = b.resources ? b.resources->LoadTemplate("Prefab/" + t->get<std::string>()) : nullptr;
    if (!base) {
      b.errors.push_back(fmt::format("nested template '{}' not found", t->get<std::string>()));
      return nullptr;
    }
    // Works on a copy, so the loaded template keeps its own JSON. A rect merges key by key:
    // overriding only "pos" retains the base's "size". Children are appended to the base's, and
    // any other key, "components" included, replaces the base value outright.
    json m = base->root;
    for (auto& [k, v] : node.items()) {
      if (k == "template") continue;
      if (k == "rect" && m.contains("rect") && m["rect"].is_object() && v.is_object())
        m["rect"].update(v);
      else if (k == "children" && v.is_array() && m.contains("children") && m["children"].is_array())
        for (auto& c : v) m["children"].push_back(c);
      else
        m[k] = v;
    }
    b.merged.push_back(std::move(m));
    n = &b.merged.back();
  }
  std::string name = "Object";
  ReadString(*n, "name", &name);
  bool active = true;
  ReadBool(*n, "active", &active);
  Object* o = World::Get().CreateObject(name, parent);
  if (isRoot) b.rootActive = active;
  o->SetActiveFlagSilently(isRoot ? false : active);
  ReadRect(*n, o->rect());
  if (auto cs = n->find("components"); cs != n->end()) {
    if (!cs->is_array()) {
      b.errors.push_back(fmt::format("'components' of '{}' is not a list", name));
    } else {
      for (const auto& c : *cs) {
        std::string type;
        if (!c.is_object() || !ReadString(c, "type", &type)) {
          b.errors.push_back(fmt::format("a component of '{}' has no \"type\"", name));
          continue;
        }
        // An unknown type costs only this component; the object, its other components and its
        // children are still built.
        auto comp = ComponentRegistry::Instance().Create(type);
        if (!comp) {
          b.errors.push_back(fmt::format("unknown component type '{}' on '{}'", type, name));
          continue;
        }
        Component* raw = o->AddComponent(std::move(comp));
        bool en = true;
        if (ReadBool(c, "enabled", &en)) raw->SetEnabledSilently(en);
        // Stores the address of the JSON, not a copy. It stays valid because the node belongs
        // either to the caller or to `merged`, and neither changes before Load runs.
        b.fields.emplace_back(raw, &c);
      }
    }
  }
  if (auto ch = n->find("children"); ch != n->end()) {
    if (!ch->is_array()) {
      b.errors.push_back(fmt::format("'children' of '{}' is not a list", name));
    } else {
      ++b.depth;
      for (const auto& c : *ch) BuildNode(c, o, b, false);
      --b.depth;
    }
  }
  return o;
}

}  // namespace

// Works in fixed stages: build the inactive tree, load fields, resolve references, activate. Null
// comes back without a current world or when the root can't be built; lesser problems become
// warnings on a usable tree.
Object* InstantiateJson(const json& node, Object* parent, Resources* resources, const std::string& source) {
  if (!World::Current()) return nullptr;
  if (!node.is_object()) {
    Log::Error(fmt::format("{}: a template must be a JSON object", source));
    return nullptr;
  }
  Build b{resources};
  Object* root = BuildNode(node, parent, b, true);
  if (!root) {
    for (auto& e : b.errors) Log::Error(fmt::format("{}: {}", source, e));
    return nullptr;
  }
  TemplateContext ctx(root, resources, source);
  for (auto& e : b.errors) ctx.Warn(e);
  // Runs in creation order, an object's components before those of its children. References to
  // other objects must therefore go through ResolveLater rather than rely on the target being
  // loaded.
  for (auto& [c, j] : b.fields) c->Load(*j, ctx);
  ctx.Finish();
  // Now the whole tree exists with its fields: activating delivers Awake/OnEnable top-down.
  root->SetActive(b.rootActive);
  return root;
}

Object* Instantiate(const Template& t, Object* parent, Resources* resources) {
  return InstantiateJson(t.root, parent, resources, t.path);
}

}  // namespace engine
