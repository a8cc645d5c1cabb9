// Component factory table.
#include "engine/registry.h"

#include "engine/component.h"

namespace engine {

// Makes components by name from one process-wide table, built on first use; lookups take a
// string_view without copying it, and an unknown name gives null.
ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry r;
  return r;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view name) const {
  return factories_.find(name) != factories_.end();
}

}  // namespace engine
