// Registers every built-in component type once.
#include "engine/register.h"

namespace engine {

void RegisterUiComponents();
void RegisterMediaComponents();

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUiComponents();
  RegisterMediaComponents();
}

}  // namespace engine
