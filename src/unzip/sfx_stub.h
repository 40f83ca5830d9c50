// The self-extractor stubs: the dialog in which the user picks the target directory, lists
// the appended archive and extracts it, in the Win32 and the OS/2 forms; the I variants then
// start the installer that the archive put into the target directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/form_model.h"
#include "unzip/sfx_engine.h"

namespace vorn::unzip {

enum class StubKind { Unpkw32i, Unpkw32, Unpk2i, Unpk2 };

Form formOf(StubKind);
bool startsInstaller(StubKind);

// The stub's own program file, read as the archive: the OS/2 stubs add ".ZIP" to a name
// without extension.
std::filesystem::path stubArchivePath(StubKind, const std::filesystem::path& programFile);
// The caption of the dialog and every box: Win32 the file name, OS/2 its base name alone.
std::string stubProgramName(StubKind, const std::filesystem::path& programFile);

class SfxStubDialog : public ui::FormModel {
public:
    // `target`: the directory current at start-up.
    SfxStubDialog(StubKind, std::filesystem::path archive, std::string programName, std::filesystem::path target);

    // The condition that stopped a run (or the confirmed Cancel), once the dialog closed.
    const std::optional<Stop>& stop() const { return stop_; }
    const std::filesystem::path& target() const { return target_; }
    const std::vector<std::string>& output() const;

protected:
    bool onSet(ui::DialogItem&) override;
    Reaction onPress(const ui::DialogItem&) override;

private:
    class Run;

    void refillDirectories();
    void enter(const std::string& entry);
    void makeDirectory();
    // List or extract; false when the run stopped.
    bool runEngine(bool extracting);
    void startInstallerOrShow(const std::string& resultText);

    StubKind kind_;
    Form form_;
    std::filesystem::path archive_;
    std::string programName_;
    std::filesystem::path target_;
    std::optional<Stop> stop_;
};

// Shows the stop's text in a box captioned with the program name and ends the program
// (exit status 1); the Win32 form first makes `startDirectory` current again.
[[noreturn]] void stopRun(StubKind, Stop, const std::string& programName, const std::filesystem::path& startDirectory);

// The whole stub program; returns its exit status.
int runStub(StubKind);

}  // namespace vorn::unzip
