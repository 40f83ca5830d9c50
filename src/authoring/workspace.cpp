/*
 * Holds the program's home directory and the files kept there. The constructor opens the project,
 * language and tool files, makes home the current directory and deletes any generated scripts.
 * makeCurrent opens three keyed files named after the chosen project, and closeProjectFiles or
 * clearProject release them. File system errors go into error_code objects and are not acted on.
 */
#include "authoring/workspace.h"

#include "platform/dospath.h"
#include "ui/ui.h"
#include "store/project_layouts.h"

#include <system_error>

namespace vorn::authoring {

namespace {

fs::path absoluteHome(fs::path home) {
    std::error_code error;
    fs::path absolute = fs::absolute(home, error);
    // When the path can't be made absolute, the given one is kept as it is.
    return error ? home : absolute.lexically_normal();
}

}  // namespace

Workspace::Workspace(fs::path home)
    : home_(absoluteHome(std::move(home))),
      homeDos_(platform::dos::toDos(home_)),
      projects_(store::prjconfLayout(), home_ / "QUILLMOR.PRJ", homeFileName(homeDos_, "QUILLMOR.PRJ")),
      languages_(store::tgtlangsLayout(), home_ / "PLUGIN.LGS", homeFileName(homeDos_, "PLUGIN.LGS")),
      tools_(store::usertoolsLayout(), home_ / "USERDEF.TLS", homeFileName(homeDos_, "USERDEF.TLS")) {
    if (!homeDos_.empty() && homeDos_.back() == '\\' && homeDos_.size() > 3) homeDos_.pop_back();
    makeHomeCurrent();
    removeScripts();
    std::error_code error;
    // Also false when the check itself fails.
    diskBuilderPresent_ = fs::is_regular_file(homeFile(kDiskBuilderProgram), error);
}

void Workspace::makeHomeCurrent() const {
    std::error_code error;
    fs::current_path(home_, error);
}

void Workspace::removeScripts() const {
    std::error_code error;
    fs::remove(homeFile(kInstallerScript), error);
    // A script that isn't there is no error, and both removals are tried.
    fs::remove(homeFile(kDiskBuilderScript), error);
}

// Project "DEMO" gives DEMO.SRC in the home directory; .DSK and .TGT are built the same way.
fs::path Workspace::sourceFilePath(std::string_view project) const { return homeFile(std::string(project) + ".SRC"); }
fs::path Workspace::diskettePath(std::string_view project) const { return homeFile(std::string(project) + ".DSK"); }
fs::path Workspace::targetPathPath(std::string_view project) const { return homeFile(std::string(project) + ".TGT"); }

void Workspace::closeProjectFiles() {
    sourceFiles_.reset();
    diskettes_.reset();
    targetPaths_.reset();
}

void Workspace::makeCurrent(const store::Record& project) {
    // The previous project's files are released before the new ones are opened, and home is made
    // current first.
    closeProjectFiles();
    makeHomeCurrent();
    project_.fillFrom(project, homeDos_);
    sourceFiles_ = std::make_unique<store::KeyedFile>(store::multsetfLayout(), sourceFilePath(project_.name),
                                                      project_.sourceFileName);
    diskettes_ = std::make_unique<store::KeyedFile>(store::multsetdLayout(), diskettePath(project_.name),
                                                    project_.disketteFileName);
    targetPaths_ = std::make_unique<store::KeyedFile>(store::multsetpLayout(), targetPathPath(project_.name),
                                                      project_.targetPathFileName);
}

void Workspace::clearProject() {
    closeProjectFiles();
    project_.clear();
}

bool Workspace::requireProject(std::string_view text) const {
    if (project_.selected()) return true;
    // With no selected project, the caller's text is shown under "OOPS!" and false tells the
    // caller to stop.
    ui::message("OOPS!", text);
    return false;
}

}  // namespace vorn::authoring
