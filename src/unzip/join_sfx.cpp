/*
 * Builds a self-extracting program by writing a platform stub and a ZIP archive one after the
 * other into a newly created file, and offers this through a dialog. createSfx resolves DOS-style
 * names to host paths, asks before replacing an existing output and checks that the archive and
 * stub are regular files. It then calls joinSfx, which copies both files through one heap buffer
 * and reports each outcome as status text. The dialog keeps the chosen archive, proposes an .EXE
 * name from it and runs createSfx for the checked platform, storing the result in lastJoin_.
 */
#include "unzip/join_sfx.h"

#include <cstdio>
#include <memory>
#include <new>
#include <system_error>

#include "platform/dospath.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "ui/ui.h"

namespace vorn::unzip {

namespace fs = std::filesystem;

std::optional<SfxPlatform> parseSfxPlatform(std::string_view name) {
    if (name == "dos") return SfxPlatform::Dos;
    if (name == "win16") return SfxPlatform::Win16;
    if (name == "win32") return SfxPlatform::Win32;
    if (name == "os2") return SfxPlatform::Os2;
    return std::nullopt;
}

// For example, Dos with the installer-starting family gives "UNPKDI.BIN". The Win32 stem is also
// the starting value.
std::string stubFileName(SfxPlatform platform, StubFamily family) {
    const char* stem = "UNPKW32";
    switch (platform) {
        case SfxPlatform::Dos: stem = "UNPKD"; break;
        case SfxPlatform::Win16: stem = "UNPKW"; break;
        case SfxPlatform::Win32: stem = "UNPKW32"; break;
        case SfxPlatform::Os2: stem = "UNPK2"; break;
    }
    return std::string(stem) + (family == StubFamily::InstallerStarting ? "I" : "") + ".BIN";
}

std::string_view joinStatusText(JoinResult result) {
    switch (result) {
        case JoinResult::Done: return "Self Extracting Executable Created";
        case JoinResult::StubUnreadable: return "Cannot Open Stub File For Reading";
        case JoinResult::NoMemory: return "Not Enough Memory";
        case JoinResult::ArchiveUnreadable: return "Cannot Open Zip File For Reading";
        case JoinResult::OutputFailed: return "Cannot Create New SFX File";
    }
    // Reached only for a value outside the enumerators, and gives an empty text.
    return {};
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kTransferSize = 65535;

// Copies `from` to `to` in blocks until a block comes back short.
bool copyAll(std::FILE* from, std::FILE* to, char* buffer) {
    for (;;) {
        std::size_t got = std::fread(buffer, 1, kTransferSize, from);
        // A read of nothing writes nothing; a partial write fails the copy.
        if (got > 0 && std::fwrite(buffer, 1, got, to) != got) return false;
        // A short block ends the copy: at end of file this returns true, and after a read error it
        // returns false.
        if (got < kTransferSize) return !std::ferror(from);
    }
}

}  // namespace

JoinResult joinSfx(const StatusLine& status, const fs::path& output, const fs::path& stub, const fs::path& archive) {
    // Every exit shows its result on the status line before returning it.
    auto finish = [&](JoinResult result) {
        status(joinStatusText(result));
        return result;
    };
    status("Creating Self Extracting Executable");
    // The checks run stub, buffer, archive, output, so the first failure decides the result. The
    // output is created last, so no output file is made when an input cannot be opened.
    File stubFile(platform::openStream(stub, "rb"));
    if (!stubFile) return finish(JoinResult::StubUnreadable);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kTransferSize]);
    if (!buffer) return finish(JoinResult::NoMemory);
    File archiveFile(platform::openStream(archive, "rb"));
    if (!archiveFile) return finish(JoinResult::ArchiveUnreadable);
    std::error_code ec;
    File out(platform::createExclusive(output, ec));
    if (!out) return finish(JoinResult::OutputFailed);
    bool written =
        copyAll(stubFile.get(), out.get(), buffer.get()) && copyAll(archiveFile.get(), out.get(), buffer.get());
    // release() hands the stream to fclose directly, so the close result, which can report a
    // failure to flush buffered data, counts toward success.
    written = std::fclose(out.release()) == 0 && written;
    // Runs whether or not the copy succeeded.
    platform::markExecutableIfDue(output, true);
    // A short write is no executable: reported as the output's failure, never as done.
    return finish(written ? JoinResult::Done : JoinResult::OutputFailed);
}

std::string defaultSfxName(std::string_view archive) {
    const std::size_t nameStart = platform::dos::fileNameStart(archive);
    std::size_t dot = archive.rfind('.');
    // Only a dot at or after fileNameStart ends the stem, so a dot in a directory part is kept;
    // without such a dot, ".EXE" is appended to the whole text.
    std::string_view stem = dot != std::string_view::npos && dot >= nameStart ? archive.substr(0, dot) : archive;
    return std::string(stem) + ".EXE";
}

std::optional<JoinResult> createSfx(std::string_view archive, std::string_view output, SfxPlatform platform,
                                    StubFamily family, const fs::path& toolDirectory, const StatusLine& status) {
    using ui::Answer;
    using ui::Buttons;
    using ui::Icon;
    const fs::path stub = toolDirectory / stubFileName(platform, family);
    const fs::path outputHost = platform::dos::resolve(output);
    const fs::path archiveHost = platform::dos::resolve(archive);
    std::error_code ec;

    // symlink_status makes a link at the output count as existing even if its target is missing.
    // Cancel ends the step with no result.
    if (fs::exists(fs::symlink_status(outputHost, ec))) {
        if (ui::message(output, "Exists - Delete It?", Buttons::OkCancel, Icon::Stop) != Answer::Ok)
            return std::nullopt;
        platform::removeEntry(outputHost, ec);
    }
    // With an error code, a failed check reads as false, so an unreachable path also shows "Not
    // Available".
    if (!fs::is_regular_file(archiveHost, ec)) {
        ui::message(archive, "Not Available");
        return std::nullopt;
    }
    if (!fs::is_regular_file(stub, ec)) {
        ui::message(platform::dos::toDos(stub), "Not Available");
        return std::nullopt;
    }
    return joinSfx(status, outputHost, stub, archiveHost);
}

namespace {

struct PlatformButton {
    const char* key;
    SfxPlatform platform;
    const char* installerText;
    const char* plainText;
};
// Each entry yields one radio item; its installer text says what runs after extraction.
constexpr PlatformButton kPlatformButtons[] = {
    {"dos", SfxPlatform::Dos, "Dos* will execute install.exe if found upon completion", "Dos*"},
    {"win16", SfxPlatform::Win16, "Win16* will execute setup.exe if found upon completion", "Win16*"},
    {"win32", SfxPlatform::Win32, "Win32 will execute setup.exe if found upon completion", "Win32"},
    {"os2", SfxPlatform::Os2, "OS2 will execute install.exe if found upon completion", "OS2"},
};

}  // namespace

CreateSfxDialog::CreateSfxDialog(StubFamily family, fs::path toolDirectory)
    : ToolDialog("CRSFX", family == StubFamily::InstallerStarting ? "Create SFX with Installer Support"
                                                                  : "Create SFX From A Zip Compatable Archive"),
      family_(family),
      toolDirectory_(std::move(toolDirectory)) {
    using namespace ui;
    const bool kvmake = family == StubFamily::InstallerStarting;
    add(buttonItem("select", "1. &Select"));
    add(labelItem("zip", "Zip File: "));
    add(editItem("exe", kvmake ? "Executable File Name:" : "2. Exe File Name:"));
    const char* group = kvmake ? "2. Choose Platform" : "3. Choose Platform";
    add(labelItem("platformGroup", group));
    // Win32 starts out checked.
    for (const PlatformButton& b : kPlatformButtons)
        add(radioItem(b.key, kvmake ? b.installerText : b.plainText, group, b.platform == SfxPlatform::Win32));
    add(buttonItem("create", kvmake ? "3. &Create" : "&Create"));
    add(cancelButtonItem("finished", kvmake ? "4. &Finished" : "&Finished"));
    add(labelItem("status", ""));
    add(labelItem("note", kvmake ? "* Denotes No Long File Name Support" : "*Denotes No Long File Name Support"));
}

SfxPlatform CreateSfxDialog::platform() const {
    for (const PlatformButton& b : kPlatformButtons)
        if (isOn(b.key)) return b.platform;
    // Falls back to Win32 when no radio item is on.
    return SfxPlatform::Win32;
}

void CreateSfxDialog::setArchive(std::string archive) {
    archive_ = std::move(archive);
    item("zip")->label = "Zip File: " + archive_;
    // A new selection replaces any name typed into the exe field, and an empty selection clears
    // it.
    item("exe")->value = archive_.empty() ? std::string() : defaultSfxName(archive_);
    showStatus("status", "");
}

void CreateSfxDialog::select() {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Open;
    request.title = "Select A Zip File";
    request.filter = "Zip files (*.ZIP)|*.ZIP|";
    // A cancelled chooser gives an empty archive, which clears the archive label and the proposed
    // name.
    setArchive(ui::host().chooseFile(request).value_or(""));
}

ui::Dialog::Reaction CreateSfxDialog::onPress(const ui::DialogItem& pressed) {
    if (pressed.key == "select") {
        select();
    } else if (pressed.key == "create") {
        // The output name and platform are read before the operation runs. The join's status texts
        // reach the dialog's status label through the progress object.
        const std::string output = value("exe");
        const SfxPlatform chosen = platform();
        runOperation([&](ui::Progress& progress) {
            lastJoin_ = createSfx(archive_, output, chosen, family_, toolDirectory_,
                                  [&](std::string_view text) { progress.setStatus("status", text); });
        });
    } else if (pressed.key == "finished") {
        // Only the finished button closes the dialog; every other press keeps it open.
        return Reaction::Close;
    }
    return Reaction::Stay;
}

}  // namespace vorn::unzip
