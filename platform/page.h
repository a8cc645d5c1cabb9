// What differs between a desktop program and one that runs inside a web page: who drives the
// frames, where saved files last, and what the page around the game may ask of it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Runs `frame` until it returns a negative number; otherwise the number is how many seconds to
// leave before the next frame. `mayWait`: the frame may block in its event wait (a desktop loop);
// a browser calls it once per display refresh and it must return at once. Returns the exit code.
// In a browser this never returns: the page keeps calling the frame until it is closed.
int RunFrames(const std::function<double(bool mayWait)>& frame);

// A saved file was written. On the desktop the file system keeps it; in a browser the files live
// in memory and are copied to the page's lasting storage (IndexedDB) now.
void SavedFilesChanged();

// Lets the page's own scripts ask the running game a question in the headless driver's language
// (a test in a real browser reads the screen's state this way). Nothing on the desktop.
void SetPageInspector(std::function<std::string(std::string_view)> inspect);

}  // namespace platform
