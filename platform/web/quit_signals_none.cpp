// A page gets no signals: it ends when its tab closes, and every save is already in IndexedDB.
#include "platform/quit_signals.h"

namespace platform {

void InstallQuitSignals() {}
void ListenForQuit(bool /*on*/) {}

}  // namespace platform
