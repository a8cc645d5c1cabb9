// Component types of the effects and colour themes, by name for scene and template files.
#pragma once

void RegisterEffectComponents();
