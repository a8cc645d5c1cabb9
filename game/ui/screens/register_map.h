// Registration of the in-game screen's component types by name.
#pragma once

void RegisterMapScreen();
