// The in-memory record of the selected project, which every procedure reads instead of the
// project file. Nothing of it is written to disk.
#pragma once

#include "store/record.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace vorn::authoring {

struct CurrentProject {
    std::string name;
    // The per-project keyed files, named after the project in the home directory.
    std::string sourceFileName;
    std::string disketteFileName;
    std::string targetPathFileName;
    std::string defaultDirectory;
    std::string description;
    std::string shellGroup;
    int uninstall = 0;
    std::string masterDrive = "A";
    std::string targetOs;
    std::string installerName = "Install.exe";
    std::string uninstallerText = "Remove Application";
    std::string installDrive = "C";
    int enhanced = 0;
    int autoexec = 0;
    int patch = 0;
    int rebuild = 0;
    int unzip = 0;
    int treeDeletion = 0;
    std::string configSys = "'N\\A'";  // the config.sys flag written as its digit
    int filesValue = 0;
    std::string language;
    // Disk space the project needs at the destination in KB; 0: not computed.
    std::int64_t DiskSpaceKb = 0;

    // A project is selected exactly when the name is not blank.
    bool selected() const { return !name.empty(); }
    // Every member blank or 0.
    void clear();
    // Copies every member from a prjconf record; the file names are built in `homeDos`
    // (the home directory in DOS form). DiskSpaceKb becomes 0.
    void fillFrom(const store::Record& project, std::string_view homeDos);
    bool isDos() const { return targetOs == "DOS"; }
};

// "C:\HOME" + "\" + name + ext: a file name of the home directory as messages show it.
std::string homeFileName(std::string_view homeDos, std::string_view fileName);

}  // namespace vorn::authoring
