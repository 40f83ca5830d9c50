// What the project manager's windows do beyond their dialog items: reactions to the cursor
// entering or leaving a field, and the Help and Print buttons, which the window handles.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui.h"

class QWidget;

namespace vorn::gui {

class QtDialog;

// Binds what `model` has of these to its window.
void bindWindowReactions(QtDialog& window, platform::Dialog& model);

// Prints lines of text in a fixed-pitch font through the print dialog; false when the
// dialog was cancelled.
bool printLines(const std::vector<std::string>& lines, const QString& title, QWidget* parent);

// The project manager's help file beside the program.
std::filesystem::path projectManagerHelpFile();

}  // namespace vorn::gui
