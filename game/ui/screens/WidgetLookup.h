// Widget look-up by path below a screen's own object, for the screens' GetComponent.
#pragma once

#include <string_view>

#include "engine/log.h"
#include "engine/object.h"

namespace screens {

// The component T on the object at `path` below `root`, or null with one error line naming the
// screen and the path, so a template that lost a widget says which one.
template <class T>
T* WidgetAt(engine::Object& root, std::string_view path) {
  engine::Object* o = root.Find(path);
  T* widget = o ? o->GetComponent<T>() : nullptr;
  if (!widget)
    engine::Log::Error("screen '" + root.name() + "' lacks the widget '" + std::string(path) + "'; check its template");
  return widget;
}

}  // namespace screens
