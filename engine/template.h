// Templates: JSON trees of objects with their rects, components and component fields, instantiated
// into the scene. References to other objects are paths inside the template, resolved once the
// whole tree exists; Awake runs after that, so a component's creation hook sees its whole subtree.
//
// {
//   "name": "btn_cell", "active": true,
//   "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//            "pos": [0, 0], "size": [240, 240], "scale": [1, 1], "rot": 0},
//   "components": [{"type": "Image", "sprite": "atlas_cell/pink"}, {"type": "Button"}],
//   "children": [{"name": "Image", ...}, {"template": "ui/btn_yes", "name": "btn_yes", "rect": {...}}]
// }
// "anchor": [x, y] sets both anchors; "stretch": true anchors to the parent's four corners.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class Object;
class Component;
class Resources;

struct Template {
  std::string path;  // resource path, e.g. "Prefab/ui/btn_cell"
  nlohmann::json root;
};

// Handed to Component::Load: reads fields and defers object references until the tree exists.
class TemplateContext {
 public:
  TemplateContext(Object* root, Resources* resources, std::string source)
      : root_(root), resources_(resources), source_(std::move(source)) {}

  Object* root() const { return root_; }
  Resources* resources() const { return resources_; }
  const std::string& source() const { return source_; }

  // `path` relative to the template's root ("" is the root itself, "img_box/btn_yes").
  void ResolveLater(std::string path, std::function<void(Object*)> assign);
  // Reports a field problem with the template's name; loading carries on.
  void Warn(const std::string& message);

  void Finish();  // runs the deferred look-ups
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  Object* root_;
  Resources* resources_;
  std::string source_;
  std::vector<std::pair<std::string, std::function<void(Object*)>>> pending_;
  std::vector<std::string> warnings_;
};

// Field readers that never throw: a missing or mistyped field leaves `out` as it was.
bool ReadFloat(const nlohmann::json& j, const char* key, float* out);
bool ReadInt(const nlohmann::json& j, const char* key, int* out);
bool ReadBool(const nlohmann::json& j, const char* key, bool* out);
bool ReadString(const nlohmann::json& j, const char* key, std::string* out);
bool ReadVec2(const nlohmann::json& j, const char* key, Vec2* out);
bool ReadColor(const nlohmann::json& j, const char* key, Color* out);  // "#rrggbb[aa]" or [r,g,b,a] 0..1

// Builds the template under `parent` (null: scene root). Returns null (with one error line naming
// the template) when the JSON is not a template; an unknown component type is skipped with a warning.
Object* Instantiate(const Template& t, Object* parent, Resources* resources);
Object* InstantiateJson(const nlohmann::json& node, Object* parent, Resources* resources, const std::string& source);

}  // namespace engine
