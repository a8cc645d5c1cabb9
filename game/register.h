// Everything the game adds to the engine: its art, its component types and its driver commands.
#pragma once

namespace game {
void RegisterGameComponents();
void RegisterGameDriverCommands();
// The --developer flag: turns the start scene's developer switch on.
void SetCommandLineDeveloper(bool on);
}  // namespace game
