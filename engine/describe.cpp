// Object descriptions for the driver's find and tree commands.
#include "engine/describe.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/slider.h"
#include "engine/text.h"
#include "engine/toggle.h"

namespace engine {

namespace {

// Turns objects into JSON for inspection: DescribeObject reports one object's state, rect and
// widget values, and DescribeTree repeats that down through the children. Widget keys appear only
// when the object has such a component, so a reader must test for them. Colours are written with
// two hex digits per channel, alpha last.
std::string Hex(Color c) {
  platform::Color8 b = ToColor8(c);
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", b.r, b.g, b.b, b.a);
}

}  // namespace

// typeid on a reference to a polymorphic class gives the dynamic type, so subclasses need not
// supply a name. If demangling fails, the mangled name is used.
std::string ComponentTypeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer that the caller owns, hence std::free as the
  // deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop namespaces ("engine::Image", "Assets::Scripts::UI::Base::UIManager").
  if (size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

nlohmann::json DescribeObject(const Object& o) {
  nlohmann::json j;
  j["name"] = o.name();
  j["path"] = o.Path();
  j["active"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  Rect r = ScreenRect(o);
  j["rect"] = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
  nlohmann::json comps = nlohmann::json::array();
  for (auto& c : o.components()) {
    // Destruction is deferred, so a component can still be in the list after Destroy was called;
    // it is left out here.
    if (c->destroyRequested()) continue;
    comps.push_back(ComponentTypeName(*c));
  }
  j["components"] = comps;

  // Widget values: the first of each kind wins, as GetComponent finds it.
  if (auto* t = o.GetComponent<Text>()) j["text"] = t->text();
  if (auto* img = o.GetComponent<Image>()) {
    if (std::string s = img->spriteName(); !s.empty()) j["sprite"] = s;
    j["fill"] = img->fillAmount;
  }
  if (auto* g = o.GetComponent<Graphic>()) j["color"] = Hex(g->color);
  // The flag as code set it, not whether a tap would land now: a hidden screen's buttons keep theirs.
  if (auto* b = o.GetComponent<Button>()) j["interactable"] = b->interactable;
  if (auto* s = o.GetComponent<Slider>()) {
    j["value"] = s->value();
    // A Button on the same object has already set this key and keeps it; the slider comes next,
    // then the toggle.
    if (!j.contains("interactable")) j["interactable"] = s->interactable;
  }
  if (auto* tg = o.GetComponent<Toggle>()) {
    j["isOn"] = tg->isOn();
    if (!j.contains("interactable")) j["interactable"] = tg->interactable;
  }
  return j;
}

nlohmann::json DescribeTree(const Object& o) {
  nlohmann::json j = DescribeObject(o);
  nlohmann::json kids = nlohmann::json::array();
  for (auto& ch : o.children()) kids.push_back(DescribeTree(*ch));
  j["children"] = kids;
  return j;
}

}  // namespace engine
