// What the headless driver reports about objects: names, state, screen rects and widget values.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Component;
class Object;

// {"name","path","active","activeInHierarchy","rect":{x,y,w,h} in output pixels,
//  "text"?, "interactable"? (the widget's flag), "sprite"?, "fill"?, "color"? ("#rrggbbaa"), "value"?, "isOn"?,
//  "components":[type names]}
nlohmann::json DescribeObject(const Object& o);
// DescribeObject plus "children": [...], recursively, inactive children included.
nlohmann::json DescribeTree(const Object& o);

// A component's type name without namespaces ("Image", "MapManager").
std::string ComponentTypeName(const Component& c);

}  // namespace engine
