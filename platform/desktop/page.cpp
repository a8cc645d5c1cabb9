// The desktop's side of the page seam: a plain loop that sleeps between frames, files that last.
#include "platform/page.h"

#include <chrono>
#include <thread>

namespace platform {

int RunFrames(const std::function<double(bool mayWait)>& frame) {
  for (;;) {
    const double spare = frame(true);
    if (spare < 0) return 0;
    if (spare > 0) std::this_thread::sleep_for(std::chrono::duration<double>(spare));
  }
}

void SavedFilesChanged() {}

void SetPageInspector(std::function<std::string(std::string_view)> /*inspect*/) {}

}  // namespace platform
