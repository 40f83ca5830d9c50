// One run of the project manager: its home directory with the keyed files kept there, the
// current project and its three files, and the state that lives for the run.
#pragma once

#include "authoring/current_project.h"
#include "store/keyed_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vorn::authoring {

namespace fs = std::filesystem;

inline constexpr std::string_view kInstallerScript = "INSTALL.ISC";
inline constexpr std::string_view kDiskBuilderScript = "DISKBLDR.ISC";
inline constexpr std::string_view kDiskBuilderProgram = "PLATTER32.EXE";

// The two "no project" texts of the commands that need a selected project.
inline constexpr std::string_view kSelectOrInitializeFirst = "You Must Initialize or Select a Project First";
inline constexpr std::string_view kSelectFirst = "You Must Select a Project First";

class Workspace {
public:
    // Start-up: `home` becomes the home directory (and the current directory), both scripts
    // are removed from it, and whether the disk builder is there is kept for the run.
    explicit Workspace(fs::path home);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const fs::path& home() const { return home_; }
    // The home directory in DOS form, as scripts and messages name it.
    const std::string& homeDos() const { return homeDos_; }
    void makeHomeCurrent() const;
    void removeScripts() const;
    bool diskBuilderPresent() const { return diskBuilderPresent_; }

    store::KeyedFile& projects() { return projects_; }
    store::KeyedFile& languages() { return languages_; }
    store::KeyedFile& tools() { return tools_; }
    // The current project's files; only while a project is selected.
    store::KeyedFile& sourceFiles() { return *sourceFiles_; }
    store::KeyedFile& diskettes() { return *diskettes_; }
    store::KeyedFile& targetPaths() { return *targetPaths_; }

    CurrentProject& project() { return project_; }
    const CurrentProject& project() const { return project_; }

    // Makes the project of a prjconf record the current one: the previous project's files
    // are closed, the home directory made current, CurrentProject filled (DiskSpaceKb 0) and
    // the project's three files named. The scripts are left alone.
    void makeCurrent(const store::Record& project);
    // No project selected: its files closed, every member of CurrentProject blank or 0.
    void clearProject();
    // Whether a project is selected; if not, shows `text` under "OOPS!".
    bool requireProject(std::string_view text = kSelectOrInitializeFirst) const;

    // The host path of a file of the home directory.
    fs::path homeFile(std::string_view name) const { return home_ / std::string(name); }
    // The host paths of a project's three files.
    fs::path sourceFilePath(std::string_view project) const;
    fs::path diskettePath(std::string_view project) const;
    fs::path targetPathPath(std::string_view project) const;

    // State kept for the run.
    bool fastFile = true;             // added files take the extension defaults
    std::string lastAddDirectory;     // where the add-file dialog starts
    std::string builtScriptsProject;  // the project whose scripts were last built

private:
    void closeProjectFiles();

    fs::path home_;
    std::string homeDos_;
    bool diskBuilderPresent_ = false;
    store::KeyedFile projects_;
    store::KeyedFile languages_;
    store::KeyedFile tools_;
    std::unique_ptr<store::KeyedFile> sourceFiles_;
    std::unique_ptr<store::KeyedFile> diskettes_;
    std::unique_ptr<store::KeyedFile> targetPaths_;
    CurrentProject project_;
};

}  // namespace vorn::authoring
