// Registration of the front, settings and result screens by type name.
#pragma once

void RegisterFrontAndResultScreens();
