// Long operations run off the window's thread; whatever they show is handed to it.
#pragma once

#include <functional>

namespace vorn::gui {

// Whether the caller runs on the thread of the windows.
bool onWindowThread();
// Runs `act` on the windows' thread and waits for it: in place when already there.
void atWindowThread(const std::function<void()>& act);

}  // namespace vorn::gui
