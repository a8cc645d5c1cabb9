// Component types of the screen framework and the dialogs.
#pragma once

void RegisterUiFrameworkComponents();
