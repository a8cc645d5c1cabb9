// Component types of the level subsystem, by name for scene and template files.
#pragma once

void RegisterLevelComponents();
