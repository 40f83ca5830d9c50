/*
 * Turns the current project's diskette, destination and source-file records into the installer and
 * disk-builder scripts and writes them into the home directory. buildScripts gathers statistics
 * and shows GenerateScriptsForm. It then reads the records with readProjectRecords, builds the
 * script structures with fullDiskBuilderScript and either installerScript or dosInstallerScript,
 * renders them, and hands them to writeScripts. writeScripts checks every text against its
 * reader's limits before touching the disk, then places each script through a temporary file with
 * rollback. The workspace's builtScriptsProject records which project's scripts are on disk and is
 * cleared whenever they stop matching.
 */
#include "authoring/generation/script_generation.h"

#include "authoring/workspace.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "ui/ui.h"
#include "store/line_file.h"
#include "store/messages.h"
#include "store/opening.h"
#include "store/project_layouts.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

namespace vorn::authoring {

namespace msd = store::msd;
namespace msf = store::msf;
namespace msp = store::msp;
using scripts::DiskComponent;

namespace {

std::string text(const store::Record& record, int field) { return std::string(record.text(field)); }

std::uint16_t number(const store::Record& record, int field) {
    return static_cast<std::uint16_t>(record.number(field));
}

// The installer's DiskSpace is an unsigned 16-bit number: a larger need is written as the
// most it can hold rather than wrapping to a small one.
std::uint16_t diskSpaceValue(const Statistics& statistics) {
    // For example, a need of 70000 KB is written as 65535, while 1200 stays 1200.
    return static_cast<std::uint16_t>(
        std::min<std::int64_t>(statistics.DiskSpaceKb, std::numeric_limits<std::uint16_t>::max()));
}

bool isOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isShipped(const store::Record& file) {
    // A shipped file has both a diskette and a destination number and an instruction other than
    // "Sho" or "Del"; only shipped files become disk-builder components.
    return file.number(msf::FDISK) != 0 && file.number(msf::FDSET) != 0 &&
           !isOneOf(file.text(msf::FILEPROMPT), {"Sho", "Del"});
}

// Unlike isShipped, this counts "Sho" and "Del" entries, so they appear in the installer scripts
// although fullDiskBuilderScript lists no component for them.
bool isInstalled(const store::Record& file) { return file.number(msf::FDISK) != 0 && file.number(msf::FDSET) != 0; }

// The name a component has at the destination: the file to patch, rebuild or unzip into
// for those instructions, else the source file's own name.
std::string destinationName(const store::Record& file, std::initializer_list<std::string_view> patchCodes) {
    // With codes {"Pat","Fin","Rbz"}, an entry whose instruction is "Rbz" is named by NAMETOPATCH,
    // and one with "Copy" by FNAME.
    return isOneOf(file.text(msf::FILEPROMPT), patchCodes) ? text(file, msf::NAMETOPATCH) : text(file, msf::FNAME);
}

bool hasLongName(const CurrentProject& project, const store::Record& file) {
    // The long name is used only on W32 targets, and only when the record's LFNSUP flag is
    // nonzero.
    return project.targetOs == "W32" && file.number(msf::LFNSUP) != 0;
}

std::string installerStem(const CurrentProject& project) {
    const bool enhanced = project.enhanced != 0;
    // Enhanced projects take the stem with a trailing "P"; DOS and any unknown target fall back to
    // "KVID", which has no enhanced form.
    if (project.targetOs == "W16") return enhanced ? "KVIW16P" : "KVIW16";
    if (project.targetOs == "W32") return enhanced ? "KVIW32P" : "KVIW32";
    if (project.targetOs == "OS2") return enhanced ? "KVI2P" : "KVI2";
    return "KVID";
}

// Chooses the name INSTALL.ISC is given on the master diskette, by target, with the DOS name as
// the fallback.
std::string scriptNameOnDiskette(const CurrentProject& project) {
    if (project.targetOs == "W16") return "INSTW16.ISC";
    if (project.targetOs == "W32") return "INSTW32.ISC";
    if (project.targetOs == "OS2") return "INSTOS2.ISC";
    return "INSTDOS.ISC";
}

std::string uninstallLauncher(const CurrentProject& project) {
    // W32 and any other target share the fallback "UNSETW32"; both callers use it only for non-DOS
    // projects.
    if (project.targetOs == "W16") return "UNSETWIN";
    if (project.targetOs == "OS2") return "UNSETOS2";
    return "UNSETW32";
}

bool hasUninstaller(const CurrentProject& project) { return project.uninstall != 0 && !project.isDos(); }

std::vector<scripts::NumberedEntry> disketteLines(const ProjectRecords& records) {
    std::vector<scripts::NumberedEntry> lines;
    // Diskette records numbered 0 are left out of the script's diskette list.
    for (const store::Record& diskette : records.diskettes)
        if (diskette.number(msd::FDISK) != 0)
            lines.push_back({number(diskette, msd::FDISK), text(diskette, msd::DISKLABEL)});
    return lines;
}

std::vector<store::Record> readAll(store::KeyedFile& file, int key) {
    std::vector<store::Record> records;
    // The FileUse is held for the whole read. set selects the key that orders the records, and
    // reading stops at the first result other than Error::None.
    store::FileUse use(file);
    file.set(key);
    while (file.next() == store::Error::None) records.push_back(file.record());
    return records;
}

std::string lineAt(std::string_view text, int lineNumber) {
    std::size_t offset = 0;
    for (int line = 1; line < lineNumber && offset != std::string_view::npos; ++line) {
        offset = text.find('\n', offset);
        if (offset != std::string_view::npos) ++offset;
    }
    if (offset == std::string_view::npos) return {};
    // The line ends at the next carriage return, or runs to the end of the text when there is
    // none.
    return std::string(text.substr(offset, text.find('\r', offset) - offset));
}

// The first script that breaks its reader's limits, shown; false if there is one.
bool withinReaderLimits(const ScriptFile& script) {
    const scripts::ScriptError error = scripts::checkReaderLimits(script.text);
    if (!error || (!script.sectioned && error.line == 0)) return true;
    const std::string name(script.name);
    if (error.line == 0) {
        ui::message("OOPS!",
                    name + " would be longer than the 20,480 bytes its reader takes in.  " + "No script was written.");
    } else {
        ui::message("OOPS!", name + " line " + std::to_string(error.line) +
                                 " would be longer than the 99 characters its reader takes:\n" +
                                 lineAt(script.text, error.line) +
                                 "\nMap a drive letter to a long folder to shorten the paths.  " +
                                 "No script was written.");
    }
    return false;
}

// Writes the script's lines into a new file beside it; the path of that file, or nothing
// after showing why not.
std::optional<fs::path> writeBeside(Workspace& workspace, const ScriptFile& script) {
    const fs::path target = workspace.homeFile(script.name);
    const std::string shownName = homeFileName(workspace.homeDos(), script.name);
    std::error_code ec;
    // The temporary file is created in the home directory beside the target, so the later rename
    // stays within one directory.
    auto temporary = platform::TempFile::create(workspace.home(), std::string(script.name), ec);
    if (!temporary) {
        ui::host().message(store::messages::fileAccessError(shownName, store::describe(store::Error::DiskError)));
        return std::nullopt;
    }
    // The handle is closed so that LineFile can open the same path itself.
    temporary->close();
    store::LineFile lines(temporary->path(), store::kScriptLineWidth);
    store::Error error = lines.create();
    // Splits the text on CRLF pairs: "A\r\nB" appends "A" and then "B", and a text ending in
    // "\r\n" adds no empty last line. The loop stops at the first failed append.
    for (std::size_t offset = 0; error == store::Error::None && offset < script.text.size();) {
        const std::size_t end = script.text.find("\r\n", offset);
        error = lines.append(std::string_view(script.text).substr(offset, end - offset));
        offset = end == std::string::npos ? script.text.size() : end + 2;
    }
    lines.close();
    if (error != store::Error::None) {
        // A partly written temporary is removed so that nothing half-written stays in the home
        // directory.
        temporary->remove();
        ui::host().message(store::messages::fileAccessError(shownName, store::describe(error)));
        return std::nullopt;
    }
    return temporary->path();
}

}  // namespace

ProjectRecords readProjectRecords(Workspace& workspace) {
    ProjectRecords records;
    // Diskettes and destinations are read in number order, and source files in GENKEY order.
    records.diskettes = readAll(workspace.diskettes(), msd::FDISK_NUM);
    records.destinations = readAll(workspace.targetPaths(), msp::FDSET_KEY);
    records.files = readAll(workspace.sourceFiles(), msf::GENKEY);
    return records;
}

scripts::GenerationStamp stampNow() {
    // localtime_r is the POSIX reentrant form; the stamp holds the time as HH:MM:SS and the date
    // as MM/DD/YYYY, and both buffers have room to spare.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char time[16];
    char date[16];
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    std::strftime(date, sizeof date, "%m/%d/%Y", &local);
    return {time, date};
}

std::vector<DiskComponent> supportComponents(const CurrentProject& project, std::string_view homeDos) {
    std::vector<DiskComponent> lines;
    auto copy = [&](std::string_view source, std::string diskName, std::string instruction = "Copy") {
        // Every support file is taken from the home directory and goes to diskette 1.
        lines.push_back({homeFileName(homeDos, source), std::move(diskName), std::move(instruction), 1});
    };
    const std::string language = project.language;
    // The installer program comes first: for an enhanced W32 project in language ENG, the source
    // is KVIW32P.ENG, written under the project's installer name.
    copy(installerStem(project) + "." + language, project.installerName);
    copy("INSTALL.ISC", scriptNameOnDiskette(project));
    // DOS projects always ship the viewer and the expander, plus each tool whose option is on;
    // other targets get only the uninstall launcher, and only when uninstall is enabled.
    if (project.isDos()) {
        copy("PAGEVIEW.EXE", "PAGEVIEW.EXE");
        copy("KVEXPAND.EXE", "KVEXPAND.EXE");
        if (project.treeDeletion) copy("DIRPURGE.EXE", "DIRPURGE.EXE");
        if (project.unzip) copy("KVUNZIPD.EXE", "KVUNZIPD.EXE");
        if (project.patch) copy("KVPD.EXE", "KVPD.EXE");
        if (project.rebuild) copy("JOINBACK.EXE", "JOINBACK.EXE");
    } else if (project.uninstall) {
        const std::string launcher = uninstallLauncher(project);
        // The launcher is the one support file whose instruction is "Compress" rather than "Copy".
        copy(launcher + "." + language, launcher, "Compress");
    }
    return lines;
}

scripts::DiskBuilderScript fullDiskBuilderScript(const CurrentProject& project, std::string_view homeDos,
                                                 const ProjectRecords& records) {
    scripts::DiskBuilderScript script;
    script.prjName = "Disk Builder For Win32";
    script.transfer = project.masterDrive + ":";
    script.diskettes = disketteLines(records);
    script.components = supportComponents(project, homeDos);
    for (const store::Record& file : records.files) {
        if (!isShipped(file)) continue;
        // Each shipped file's source is its path and name joined by a backslash, with FSTATUS as
        // the disk-builder instruction and FDISK as its diskette.
        script.components.push_back({text(file, msf::FPATH) + "\\" + text(file, msf::FNAME), text(file, msf::DNAME),
                                     text(file, msf::FSTATUS), number(file, msf::FDISK)});
    }
    return script;
}

scripts::InstallerScript installerScript(const CurrentProject& project, const ProjectRecords& records,
                                         const Statistics& statistics) {
    scripts::InstallerScript script;
    script.prjName = project.description;
    script.defPath = project.installDrive + ":\\" + project.defaultDirectory;
    script.diskSpace = diskSpaceValue(statistics);
    script.defShellTitle = project.shellGroup;
    // The shell group is made only when the statistics pass counted at least one shell item.
    script.doShell = statistics.shellItems == 0 ? "No" : "Yes";
    script.diskettes = disketteLines(records);
    for (const store::Record& destination : records.destinations) {
        if (destination.number(msp::FDSET) == 0) continue;
        const std::string name = text(destination, msp::DESTNAME);
        // Destination 0 is skipped, and the name "DEFAULT" is written as ".".
        script.destinations.push_back({number(destination, msp::FDSET), name == "DEFAULT" ? "." : name});
    }
    if (hasUninstaller(project)) {
        const std::string launcher = uninstallLauncher(project);
        // The uninstaller comes before the project files, as a component on destination 1 and
        // diskette 1, and as a shell item with the project's uninstaller text.
        script.components.push_back({launcher + ".EXE", launcher, "Yes", "NUL", 1, 1});
        script.shellItems.push_back({launcher + ".EXE", project.uninstallerText});
    }
    for (const store::Record& file : records.files) {
        if (!isInstalled(file)) continue;
        // On W32 with LFNSUP, the long name replaces the destination name; otherwise, entries with
        // "Pat", "Fin" or "Rbz" are named by NAMETOPATCH.
        const std::string target =
            hasLongName(project, file) ? text(file, msf::LONGFILENAME) : destinationName(file, {"Pat", "Fin", "Rbz"});
        script.components.push_back({target, text(file, msf::DNAME), text(file, msf::FILEPROMPT),
                                     text(file, msf::SYSFILE), number(file, msf::FDSET), number(file, msf::FDISK)});
    }
    for (const store::Record& file : records.files) {
        // A shell item is made for every file on a diskette except those of type "Component",
        // whatever its destination number.
        if (file.number(msf::FDISK) == 0 || file.text(msf::FTYTPE) == "Component") continue;
        std::string program;
        if (hasLongName(project, file)) {
            // Long-named "Fin" and "Pat" entries get no shell item. Without a long name, only
            // "Fin" and "Pat" take NAMETOPATCH here, so "Rbz" files keep their own name.
            if (isOneOf(file.text(msf::FILEPROMPT), {"Fin", "Pat"})) continue;
            program = text(file, msf::LONGFILENAME);
        } else {
            program = destinationName(file, {"Fin", "Pat"});
        }
        // The parameters follow the program after one space, and that space is present even when
        // SHELLPARAMS is empty.
        script.shellItems.push_back({program + " " + text(file, msf::SHELLPARAMS), text(file, msf::PMTEXT)});
    }
    return script;
}

scripts::DosInstallerScript dosInstallerScript(const CurrentProject& project, const ProjectRecords& records,
                                               const Statistics& statistics) {
    scripts::DosInstallerScript script;
    script.description = project.description;
    script.defaultDirectory = project.defaultDirectory;
    script.installDrive = project.installDrive;
    script.diskSpace = diskSpaceValue(statistics);
    // Only an autoexec value of exactly 1 turns that option on. configSys is text read with atoi,
    // so "0" or a non-numeric value leaves configFiles unset.
    script.modifyAutoexec = project.autoexec == 1;
    if (std::atoi(project.configSys.c_str()) != 0) script.configFiles = static_cast<std::uint16_t>(project.filesValue);
    for (const store::Record& destination : records.destinations) {
        const auto destinationNumber = destination.number(msp::FDSET);
        // Destinations 0 and 1 are left out of the directory list.
        if (destinationNumber != 0 && destinationNumber != 1)
            script.directories.push_back(text(destination, msp::DESTNAME));
    }
    for (const store::Record& file : records.files) {
        if (!isInstalled(file)) continue;
        script.files.push_back({number(file, msf::FDISK), text(file, msf::DISKLABEL),
                                destinationName(file, {"Pat", "Fin", "Rbz"}), text(file, msf::DNAME),
                                text(file, msf::DESTNAME), text(file, msf::FILEPROMPT)});
    }
    return script;
}

bool writeScripts(Workspace& workspace, const std::vector<ScriptFile>& scriptFiles) {
    // All scripts are checked before any is written, so a limit failure writes nothing.
    for (const ScriptFile& script : scriptFiles)
        if (!withinReaderLimits(script)) return false;
    // Each new script is written beside its file; the previous one is moved aside until every
    // new one is in place, so a failure puts all the previous scripts back.
    struct Replacement {
        fs::path temporary, final, previous;
        bool hadPrevious = false;
        bool placed = false;
    };
    std::vector<Replacement> replacements;
    std::error_code ec;
    // Walks the replacements backwards and returns each target to its state before the call: a
    // placed script gives way to its previous file or is removed, and an unplaced one gets its
    // previous file back and loses its temporary. Errors from these calls land in ec and are not
    // checked.
    auto undo = [&] {
        for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
            if (it->placed && it->hadPrevious) {
                platform::renameEntry(it->previous, it->final, ec);
            } else if (it->placed) {
                platform::removeEntry(it->final, ec);
            } else if (it->hadPrevious) {
                platform::renameEntry(it->previous, it->final, ec);
                platform::removeEntry(it->temporary, ec);
            } else {
                platform::removeEntry(it->temporary, ec);
            }
        }
    };
    for (const ScriptFile& script : scriptFiles) {
        auto temporary = writeBeside(workspace, script);
        // A failure to write any temporary deletes the temporaries already made; no existing
        // script has been moved at this point.
        if (!temporary) {
            undo();
            return false;
        }
        // The moved-aside name of the previous file is the temporary's path with ".previous"
        // appended.
        replacements.push_back({*temporary, workspace.homeFile(script.name), fs::path(*temporary) += ".previous"});
    }
    for (Replacement& replacement : replacements) {
        // symlink_status counts a dangling link as an existing entry, so such a link is moved
        // aside too.
        replacement.hadPrevious = fs::exists(fs::symlink_status(replacement.final, ec));
        if (replacement.hadPrevious && !platform::renameEntry(replacement.final, replacement.previous, ec)) {
            // The old file could not be moved aside and is still in place, so undo must not rename
            // anything back over it.
            replacement.hadPrevious = false;  // still where it was
        } else if (platform::renameEntry(replacement.temporary, replacement.final, ec)) {
            replacement.placed = true;
            continue;
        }
        undo();
        ui::host().message(
            store::messages::fileAccessError(homeFileName(workspace.homeDos(), replacement.final.filename().string()),
                                             store::describe(store::Error::DiskError)));
        return false;
    }
    // The moved-aside files are deleted only after every script is in place.
    for (const Replacement& replacement : replacements)
        if (replacement.hadPrevious) platform::removeEntry(replacement.previous, ec);
    return true;
}

GenerateScriptsForm::GenerateScriptsForm(const CurrentProject& project, const Statistics& statistics)
    : FormModel("Generate Scripts", "Generate Scripts") {
    // Summary fields are disabled edit items: they are shown but cannot be edited.
    auto shown = [this](std::string label, std::string value) {
        ui::DialogItem& item = add(ui::editItem(label, label, std::move(value)));
        item.enabled = false;
    };
    shown("Project Name:", project.name);
    shown("Target OS:", project.targetOs);
    shown("Target Language:", project.language);
    shown("Installer Name:", project.installerName);
    shown("Description:", project.description);
    shown("Default Path:", project.defaultDirectory);
    shown("Group Name:", project.shellGroup);
    shown("Install Drive:", project.installDrive);
    shown("Space Required:", std::to_string(statistics.DiskSpaceKb));
    shown("Master Disk Drive:", project.masterDrive);
    add(ui::labelItem("Selected Options", "Selected Options"));
    auto option = [this](std::string label, int value) {
        ui::DialogItem& item = add(ui::checkItem(label, label, value != 0));
        // An option is checked and enabled only when it is on, so an off option shows unchecked
        // and disabled.
        item.enabled = value != 0;
    };
    if (project.isDos()) {
        // As in dosInstallerScript, Config.sys counts as on when its text reads as a nonzero
        // number.
        const bool configSys = std::atoi(project.configSys.c_str()) != 0;
        option("Patcher", project.patch);
        option("Rebuilder", project.rebuild);
        option("Unzipper", project.unzip);
        option("Autoexec.bat", project.autoexec);
        option("Config.sys", configSys);
        shown("Files=", std::to_string(project.filesValue));
        option("DIRPURGE.EXE", project.treeDeletion);
    } else {
        option("Enhanced", project.enhanced);
        option("Uninstaller", project.uninstall);
        shown("Uninstaller Text", project.uninstallerText);
    }
    add(ui::defaultButtonItem("ok", "&OK"));
    add(ui::cancelButtonItem("cancel", "&Cancel"));
    addHelpButton("help", "&Help", "Generate Scripts");
}

BuildOutcome buildScripts(Workspace& workspace) {
    if (!workspace.requireProject()) return BuildOutcome::Failed;
    const auto statistics = gatherStatistics(workspace);
    if (!statistics) return BuildOutcome::Failed;
    // The stamp is taken before the confirmation, and both scripts share it.
    const scripts::GenerationStamp stamp = stampNow();
    const CurrentProject& project = workspace.project();
    GenerateScriptsForm confirmation(project, *statistics);
    ui::host().run(confirmation);
    // Cancelling leaves the scripts on disk and builtScriptsProject untouched.
    if (!confirmation.confirmed()) return BuildOutcome::Cancelled;

    const ProjectRecords records = readProjectRecords(workspace);
    std::vector<ScriptFile> scriptFiles;
    scriptFiles.push_back(
        {kDiskBuilderScript,
         scripts::writeDiskBuilderScript(fullDiskBuilderScript(project, workspace.homeDos(), records), stamp)});
    // The DOS installer script is unsectioned, so its line widths are checked but not its total
    // size.
    if (project.isDos())
        scriptFiles.push_back({kInstallerScript,
                               scripts::writeDosInstallerScript(dosInstallerScript(project, records, *statistics)),
                               false});
    else
        scriptFiles.push_back(
            {kInstallerScript, scripts::writeInstallerScript(installerScript(project, records, *statistics), stamp)});
    // The scripts on disk no longer match the project until both are written.
    workspace.builtScriptsProject.clear();
    if (!writeScripts(workspace, scriptFiles)) return BuildOutcome::Failed;
    // This is set only after both scripts are written, and readyToMake in disk_set.cpp checks it
    // before running the disk builder.
    workspace.builtScriptsProject = project.name;
    ui::message(project.name, "Installer and Disk Builder Script Generation Complete");
    return BuildOutcome::Built;
}

}  // namespace vorn::authoring
