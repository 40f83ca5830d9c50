// What one installer run knows: its edition, where it runs from, the script it read, the
// target the user chose, and the optional steps of the enhanced edition.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "scripts/installer_script.h"

namespace vorn::installer {

namespace fs = std::filesystem;

// The enhanced installer unzips, patches and rebuilds; the standard one refuses those lines.
enum class Edition { Enhanced, Standard };

// The caption of the start-up failures and of the connection error.
std::string_view setupCaption(Edition);
// The question when another instance of the same installer file runs.
std::string_view instanceQuestion(Edition);

// The results of one transfer step, answered by the transfer's result table.
enum class TransferResult : int {
    DisketteNeeded = 1,
    NoMemory = 2,
    CannotCreate = 3,
    Done = 4,
    ComponentsMissing = 5,
    BadExtension = 6,
};

// The steps only the enhanced installer carries out. Absent, their lines are refused as the
// standard installer refuses them.
class EnhancedSteps {
public:
    virtual ~EnhancedSteps() = default;
    // Rebuilds `target` from its components target.001, target.002 ….
    virtual TransferResult rebuild(const fs::path& target) = 0;
    // Extracts `archive` into `directory`.
    virtual TransferResult unzip(const fs::path& archive, const fs::path& directory) = 0;
    // Patches `target` with `patchFile`, keeping a backup and showing its own result: Done.
    virtual TransferResult patch(const fs::path& target, const fs::path& patchFile) = 0;
};

inline constexpr std::size_t kPathWidth = 65;

struct Installation {
    Edition edition = Edition::Enhanced;
    EnhancedSteps* steps = nullptr;
    std::string programPath;      // DOS form
    std::string sourceDirectory;  // DOS form; ends in a backslash unless the user typed otherwise
    std::string commandLinePath;  // an earlier installation's target, from the command line
    std::string mode;             // "U" preset, then "Inst" or "Unst"
    std::string targetPath;
    std::string windowsDirectory;
    std::string systemDirectory;
    scripts::InstallerScript script;

    const std::string& title() const { return script.prjName; }
    bool installing() const { return mode.find('I') != std::string::npos; }
    bool uninstalling() const { return mode.find('U') != std::string::npos; }
    bool makesShell() const { return script.doShell.find('Y') != std::string::npos; }
};

// `directory` and `name` joined by one backslash (none added when `directory` ends in one).
std::string joinDos(std::string_view directory, std::string_view name);

}  // namespace vorn::installer
