// Chooses a GUI program's dialog host from VORN_UI; for the Qt host it creates the
// application object and installs the Qt dialog host.
#pragma once

namespace vorn::gui {

// `batch`: the program was started with batch arguments, so the console host is the default.
void installUi(int& argc, char** argv, bool batch = false);
// Whether installUi chose the Qt host (and so made the application object).
bool qtUiInstalled();

}  // namespace vorn::gui
