// PLATTER32, the disk builder: reads DISKBLDR.ISC beside itself, has the author confirm the
// transfer target, and puts every listed file onto its master diskette, copied or
// compressed, prompting for each diskette when the label changes.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "diskbuilder/diskette_images.h"
#include "ui/ui.h"
#include "scripts/diskbuilder_script.h"

namespace vorn::diskbuilder {

namespace fs = std::filesystem;

// Message box captions (the resources' title) and the text the dialogs show when open.
inline constexpr std::string_view kCaption = "Disk Builder for Win32";
inline constexpr std::string_view kWindowText = "Disk Builder For Win32";

inline constexpr std::string_view kScriptName = "DISKBLDR.ISC";

// Dialog 1: the transfer target, shown read-only, confirmed with OK (the default) or Cancel.
class ConfirmDialog : public ui::Dialog {
public:
    explicit ConfirmDialog(std::string transferTarget) : target_(std::move(transferTarget)) {}
    std::string id() const override { return "1"; }
    std::string title() const override { return std::string(kWindowText); }
    std::vector<ui::DialogItem> items() const override;
    bool set(std::string_view, std::string_view) override { return false; }
    Reaction press(std::string_view key) override;
    std::string pressed() const override { return pressed_; }
    bool confirmed() const { return pressed_ == "1"; }

private:
    std::string target_;
    std::string pressed_;
};

// Dialog 3: status, source and destination lines, the three counters and Cancel, which asks
// the "User Abort" question and, on Yes, disables itself.
ui::ProgressRequest progressDialog();

// The transfer target as the system qualifies it: a DOS path ending in a backslash ("A:" is
// the root of drive A, "A:\SUB" its folder SUB; a relative path is taken from the current
// directory).
std::string qualifyTransferTarget(std::string_view target);

// One component line put onto the diskette.
DiskFileResult transferFile(const scripts::DiskComponent&, const fs::path& source, const fs::path& destination,
                            ui::Progress&);

enum class TransferEnd { Completed, StoppedWithErrors, Cancelled };

// The transfer loop over the script's component lines, with its prompts, result messages and
// end messages. `qualifiedTarget` is a DOS path ending in a backslash. Each file also goes
// onto the image of its diskette when `images` are enabled; a file the image has no room for
// takes the "Disk Full" path. Images are written when the diskette changes and on every end.
TransferEnd transferAll(const scripts::DiskBuilderScript&, const std::string& qualifiedTarget, ui::Progress&,
                        DisketteImages& images);

// The whole run: script beside the program, confirmation, transfer. Returns the exit status:
// 0 when the transfer completed or the author cancelled, 1 when the script is missing or
// unusable, the image size asked for is none a diskette has, or the transfer stopped with
// errors.
int runDiskBuilder(const fs::path& programDirectory);

// The authors' batch commands: compress SRC into DST (SZDD), expand SRC into DST. Paths are
// DOS or host paths. Return 0, or 1 after a message on `errors`.
int compressCommand(std::string_view source, std::string_view destination, std::ostream& errors);
int expandCommand(std::string_view source, std::string_view destination, std::ostream& errors);

}  // namespace vorn::diskbuilder
