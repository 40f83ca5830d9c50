// The help window: the program's bundled help (an HTML file, one anchor per topic) shown
// at a topic. One window per process, reused by every Help button and menu item.
#pragma once

#include <QString>
#include <filesystem>
#include <string_view>

class QTextBrowser;

namespace vorn::gui {

// The anchor of a topic: its words in lower case joined by '-' ("Project Manager" gives
// "project-manager").
QString helpAnchor(std::string_view topic);

// Opens `helpFile` at `topic` in the help window, raising it if it is open.
QTextBrowser* showHelp(const std::filesystem::path& helpFile, std::string_view topic);

}  // namespace vorn::gui
