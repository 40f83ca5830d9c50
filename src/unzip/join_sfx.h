// Building a self-extracting program: a stub file and a ZIP archive written one after the
// other into a new file, and the CRSFX dialog of the two tools that do it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/tool_dialog.h"

namespace vorn::unzip {

enum class SfxPlatform { Dos, Win16, Win32, Os2 };
// The plain stubs (KV Tools) or the ones that start the installer after extraction (KVMAKE).
enum class StubFamily { Plain, InstallerStarting };

// "dos", "win16", "win32", "os2".
std::optional<SfxPlatform> parseSfxPlatform(std::string_view);
// The stub file of a platform and family, looked for beside the building program ("UNPKW32.BIN").
std::string stubFileName(SfxPlatform, StubFamily);

using StatusLine = std::function<void(std::string_view)>;

// The join's result codes.
enum class JoinResult : int {
    Done = 0,
    StubUnreadable = 1,
    NoMemory = 2,
    ArchiveUnreadable = 3,
    OutputFailed = 4,
};
// The status text that reports each result.
std::string_view joinStatusText(JoinResult);

// Copies the stub, then the archive, into a newly created `output`, writing the status texts
// into `status`.
JoinResult joinSfx(const StatusLine& status, const std::filesystem::path& output, const std::filesystem::path& stub,
                   const std::filesystem::path& archive);

// The archive's drive, directory and base name with ".EXE".
std::string defaultSfxName(std::string_view archive);

// The Create step: the stub of `platform` from `toolDirectory`, the "Exists - Delete It?" and
// "Not Available" boxes, then the join. The join's result, or nothing when a box ended the step.
std::optional<JoinResult> createSfx(std::string_view archive, std::string_view output, SfxPlatform, StubFamily,
                                    const std::filesystem::path& toolDirectory, const StatusLine& status);

// The CRSFX dialog of KV Tools (plain stubs) and KVMAKE (installer-starting stubs).
class CreateSfxDialog : public ui::ToolDialog {
public:
    CreateSfxDialog(StubFamily, std::filesystem::path toolDirectory);

    const std::string& archive() const { return archive_; }
    SfxPlatform platform() const;
    // The result of the last join, if one ran.
    std::optional<JoinResult> lastJoin() const { return lastJoin_; }

protected:
    Reaction onPress(const ui::DialogItem&) override;

private:
    void select();
    void setArchive(std::string archive);

    StubFamily family_;
    std::filesystem::path toolDirectory_;
    std::string archive_;
    std::optional<JoinResult> lastJoin_;
};

}  // namespace vorn::unzip
