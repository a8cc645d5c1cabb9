// Component types by name, so that templates can name them ("Image", "Button", "MapManager").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static ComponentRegistry& Instance();

  template <class T>
  void Register(std::string name) {
    factories_[std::move(name)] = [] { return std::make_unique<T>(); };
  }
  std::unique_ptr<Component> Create(std::string_view name) const;
  bool Has(std::string_view name) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
