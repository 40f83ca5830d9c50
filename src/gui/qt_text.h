// Texts between the programs' Windows-1252 bytes and Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vorn::gui {

QString fromProgram(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string toProgram(const QString& text);

// A filter in the program's form ("Text Files (*.txt)|*.txt|All Files (*.*)|*.*") in
// Qt's ("Text Files (*.txt);;All Files (*)").
QString qtFilter(std::string_view filter);

}  // namespace vorn::gui
