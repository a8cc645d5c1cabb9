// The fuzz targets' assertion: a broken property names itself, with what the engine logged for this
// input, before the abort, so that a crash report says which promise failed and why.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log.h"

namespace fuzz {

[[noreturn]] inline void CheckFailed(const char* file, int line, const char* cond) {
  for (const std::string& logged : engine::Log::TakeRecorded()) std::fprintf(stderr, "logged: %s\n", logged.c_str());
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, cond);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                       \
  do {                                                         \
    if (!(cond)) fuzz::CheckFailed(__FILE__, __LINE__, #cond); \
  } while (0)
