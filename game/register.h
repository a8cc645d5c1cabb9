// Everything the game adds to the engine: its component types and its driver commands.
#pragma once

namespace game {
void RegisterGameComponents();
void RegisterGameDriverCommands();
}  // namespace game
