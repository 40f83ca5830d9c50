/*
 * Holds the edition's caption and instance-question texts and the DOS path join used throughout
 * the installer.
 */
#include "installer/installation.h"

namespace vorn::installer {

std::string_view setupCaption(Edition edition) {
    return edition == Edition::Enhanced ? "VORN2 Win 95 and NT4 Setup E" : "VORN2 Win95 and NT4 Setup S";
}

std::string_view instanceQuestion(Edition edition) {
    return edition == Edition::Enhanced ? " Is Already Running Attempt To Create Another Instance?"
                                        : " Is Already Running - Attempt To Create Another Instance ? ";
}

std::string joinDos(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // An empty directory also gets a backslash, so joinDos("", "X") gives "\X" and
    // joinDos("C:\APP", "") gives "C:\APP\".
    if (path.empty() || path.back() != '\\') path += '\\';
    path += name;
    return path;
}

}  // namespace vorn::installer
