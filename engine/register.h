// The engine's own component types, registered by name for templates.
#pragma once

namespace engine {
void RegisterEngineComponents();
}
