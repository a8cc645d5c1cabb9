// Registration of the board's component types and driver commands.
#pragma once

void RegisterBoardComponents();
void RegisterBoardDriverCommands();
