// Which build of the game is running, for caches of what the code itself produces.
#pragma once

#include <string>

namespace platform {

// The executable's GNU build id (a hash of the linked program, so any change of code changes it),
// else its size and modification time; empty when neither can be read, and then nothing derived
// from the code should be taken from a cache.
const std::string& BuildIdentity();

}  // namespace platform
