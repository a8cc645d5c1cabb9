// Component types of the core services.
#pragma once

void RegisterCoreComponents();
