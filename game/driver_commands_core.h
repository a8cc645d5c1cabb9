// Headless driver commands of the core services and the screen framework: event, state, screens.
#pragma once

void RegisterCoreDriverCommands();
