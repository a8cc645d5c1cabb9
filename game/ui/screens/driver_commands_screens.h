// Driver command that opens a screen by name, for scripts that look at one screen directly.
#pragma once

void RegisterScreenDriverCommands();
