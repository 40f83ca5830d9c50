/*
 * Implements the edit form for one source-file record. The constructor builds items bound to
 * record fields, fills defaults in Add mode and loads the record; applyOpeningRules then enables
 * and shows items by the project's target and options. Each user change goes through set() into
 * onSet, which sends radio choices to the reactTo* handlers and typed numbers to lookUp. A handler
 * that overrules a choice calls refuse, which marks refused_ and focus_ so react() reports false.
 * ok() checks the disk name and the disk and destination numbers, stores the fields, then adds or
 * puts back the record. keptInstruction_, diskLabel_ and destinationName_ carry values from
 * loading to saving that no bound field holds.
 */
#include "authoring/files/source_file_form.h"

#include "authoring/disks/diskettes.h"
#include "authoring/files/file_defaults.h"
#include "authoring/records/record_saving.h"
#include "authoring/disks/target_paths.h"
#include "store/messages.h"
#include "store/project_layouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vorn::authoring {

namespace msf = store::msf;
namespace msd = store::msd;
namespace msp = store::msp;
using ui::DialogItem;

namespace {

// Caption shared by most refusal messages.
constexpr std::string_view kOops = "OOPS!";

struct Choice {
    std::string_view label;
    std::string_view tip;
};

// Each label serves as the radio item's text, the suffix of its key and the code that setRadio and
// the reactions compare; the array order is the button order.
constexpr std::array<Choice, 3> kOverrides{{
    {"NUL", "Use Selected Target Path"},
    {"TOS", "Place With Target Operating System Files"},
    {"DLL", "Place With System Dynamic Link Libraries"},
}};
// "n\\a" is the literal code "n\a", allowed only with the Sho and Del instructions (see
// reactToBuilderInstruction).
constexpr std::array<Choice, 3> kBuilderInstructions{{
    {"Compress", "Compress The File To The Distribution Disk"},
    {"Copy", "Copy The File To The Distribution Disk"},
    {"n\\a", ""},
}};
constexpr std::array<Choice, 9> kInstructions{{
    {"Yes", "Overwrite The File If It Exists"},
    {"Ask", "Ask The User Before Overwrite"},
    {"Rbz", "Rebuild, Unzip, Then Delete The Zip File"},
    {"Sho", "Do Not Install File Place In Group If It Exists At The Destination"},
    {"No", "Do Not Overwrite The File If It Exists"},
    {"Fin", "Rebuild A Destination File From Installed Components"},
    {"Del", "Delete The File If It Exists At The Destination"},
    {"Zip", "Unzip The File"},
    {"Pat", "Patch The File"},
}};
constexpr std::array<Choice, 2> kFileTypes{{
    {"Component", "No Icon Or Text Placement"},
    {"Shell", "Place Icon And Text In PM Group, WPS, or Task Bar"},
}};

// Linear search over a short brace list of codes.
bool isOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Codes of files that arrive zipped; "Xrb" and "Sfx" have no button but may be stored.
bool isZipped(std::string_view code) { return isOneOf(code, {"Zip", "Rbz", "Xrb", "Sfx"}); }
// Codes that the long-file-name option rules out.
bool excludesLongNames(std::string_view code) { return isOneOf(code, {"Zip", "Pat", "Fin", "Rbz", "Xrb"}); }

// For example, radioKey("instruction", "Pat") gives "instruction.Pat", the key used by enableItem,
// showItem and the choose* methods.
std::string radioKey(std::string_view group, std::string_view label) {
    return std::string(group) + "." + std::string(label);
}

// An empty text counts as all digits, so a cleared number entry passes onSet and numberOf then
// reads it as 0.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Base-10 strtoll: empty or non-numeric text gives 0, and an out-of-range number clamps to the
// int64 limit.
std::int64_t numberOf(std::string_view text) { return std::strtoll(std::string(text).c_str(), nullptr, 10); }

// An all-blank text yields npos, which wraps to 0 after + 1 and erases everything; "AB  " becomes
// "AB".
std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

// Clears the buffer and sets only the number field before the keyed read, so the key is built from
// that number alone; any read error gives nothing, and a found record stays in the buffer.
std::optional<std::string> numberedText(store::KeyedFile& file, int key, int numberField, std::int64_t number,
                                        int textField) {
    file.clear();
    file.record().setNumber(numberField, number);
    if (file.get(key) != store::Error::None) return std::nullopt;
    return std::string(file.record().text(textField));
}

// Any other target, DOS included, gets "N\A"; the label is fixed once when the items are built.
std::string_view SourceFileForm::shellTextLabel(std::string_view targetOs) {
    if (targetOs == "W16") return "PM Group Txt:";
    if (targetOs == "W32") return "Task Bar Txt:";
    if (targetOs == "OS2") return "WPS Txt:";
    return "N\\A";
}

SourceFileForm::SourceFileForm(Workspace& workspace, Mode mode)
    : RecordForm(mode == Mode::Add ? "Record will be Added" : "Source File will be Changed",
                 mode == Mode::Add ? "Record will be Added" : "Source File will be Changed", store::multsetfLayout()),
      workspace_(workspace),
      mode_(mode),
      sourceFiles_(workspace.sourceFiles()),
      diskettes_(workspace.diskettes()),
      targetPaths_(workspace.targetPaths()) {
    // Items must exist before loadRecord, because load fills the items that addField bound to
    // fields.
    addItems();
    store::Record& record = workspace_.sourceFiles().record();
    // Add starts from a cleared record: disk 0, Component, NUL, Compress, long names off and no
    // instruction chosen.
    if (mode_ == Mode::Add) {
        record.clear();
        record.setNumber(msf::FDISK, 0);
        record.setText(msf::FTYTPE, "Component");
        record.setText(msf::SYSFILE, "NUL");
        record.setText(msf::FSTATUS, "Compress");
        record.setNumber(msf::LFNSUP, 0);
    }
    loadRecord(record);
}

void SourceFileForm::loadRecord(const store::Record& record) {
    load(record);
    keptInstruction_.clear();
    // A stored code with no button, such as "Xrb" or "Sfx", leaves every instruction radio off, so
    // the code is kept aside for instruction() and for ok() to write back.
    if (radioChoice("instruction").empty()) keptInstruction_ = std::string(record.text(msf::FILEPROMPT));
    // Copies of the stored texts; lookUp replaces them, and ok() writes them into the record.
    diskLabel_ = std::string(record.text(msf::DISKLABEL));
    destinationName_ = std::string(record.text(msf::DESTNAME));
    // The label items show the text found by number in the diskette and target-path files, or stay
    // empty when no record has that number.
    item("diskLabel")->value =
        numberedText(workspace_.diskettes(), msd::FDISK_NUM, msd::FDISK, record.number(msf::FDISK), msd::DISKLABEL)
            .value_or("");
    item("destinationName")->value =
        numberedText(workspace_.targetPaths(), msp::FDSET_KEY, msp::FDSET, record.number(msf::FDSET), msp::DESTNAME)
            .value_or("");
    // Runs after load so the rules see the loaded choices.
    applyOpeningRules();
}

void SourceFileForm::addItems() {
    using ui::editItem;
    using ui::labelItem;
    setPage("Project Files");
    addField(editItem("file", "File:", {}, 12), msf::FNAME);
    addField(editItem("disk", "Disk #", {}, 3), msf::FDISK).tip = "Enter 99 For A Selection";
    add(labelItem("diskLabel", ""));
    addField(editItem("destination", "Destination #", {}, 3), msf::FDSET).tip = "Enter 99 For A Selection";
    add(labelItem("destinationName", ""));
    addField(ui::checkItem("lfn", "Long File Name Option"), msf::LFNSUP);
    // Adds a caption, then one radio per choice in the same group, then binds the group to one
    // record field.
    auto addGroup = [this](std::string group, std::string caption, const auto& choices, int field) {
        add(labelItem(group + ".caption", caption));
        for (const Choice& choice : choices)
            add(ui::radioItem(radioKey(group, choice.label), std::string(choice.label), group)).tip =
                std::string(choice.tip);
        bindRadioGroup(group, field);
    };
    addGroup("override", "Over Ride File Destination", kOverrides, msf::SYSFILE);
    addField(editItem("diskName", "Filename on Disk:", {}, 128), msf::DNAME).tip = "Name For File On Distribution Disk";
    addGroup("builder", "Diskbuilder Instuction", kBuilderInstructions, msf::FSTATUS);
    addGroup("instruction", "File Overwrite Instructions", kInstructions, msf::FILEPROMPT);
    addGroup("type", "File Type", kFileTypes, msf::FTYTPE);
    addField(editItem("estimatedSize", "Estimated Disk Size", {}, 13), msf::DSIZE).tip =
        "Estimated File Size On Distribution Disk";
    add(labelItem("statistics", "Statistics"));
    addField(labelItem("path", "File Location:"), msf::FPATH).tip = "Path To Selected File";
    addField(labelItem("size", "File Size:"), msf::FSIZE).tip = "Size Of Selected File";
    addField(editItem("longName", "W32 Only Long File Name:", {}, 128), msf::LONGFILENAME).tip = "Win32 Long File Name";
    addField(editItem("shellText", std::string(shellTextLabel(workspace_.project().targetOs)), {}, 28), msf::PMTEXT)
        .tip = "Text For Display Under Icon";
    addField(editItem("params", "Parameters:", {}, 40), msf::SHELLPARAMS).tip = "Parameters To Pass When Selected";
    addField(editItem("unzippedSize", "Size Of File Unzipped:", {}, 9), msf::UNZSIZE).tip =
        "Disk Space That Is Required By This File When Unzipped In BYTES";
    addField(editItem("patchName", "Rbz Pat Fin Destination Filename:", {}, 12), msf::NAMETOPATCH).tip =
        "File Name At Destination";
    add(ui::defaultButtonItem("ok", "&OK"));
    addHelpButton("help", "&Help", "Project Files");
    add(ui::cancelButtonItem("cancel", "&Cancel"));
}

// On DOS, Shell, TOS, DLL and Sho are disabled; Pat, Fin and Zip follow the project's patch,
// rebuild and unzip flags, and Rbz needs both unzip and rebuild. Elsewhere these four follow the
// enhanced flag. Example: a DOS project with unzip 1 and rebuild 0 enables Zip and disables Rbz.
void SourceFileForm::applyOpeningRules() {
    const CurrentProject& project = workspace_.project();
    const bool dos = project.isDos();
    const bool enhanced = project.enhanced != 0;
    for (std::string_view key : {"type.Shell", "override.TOS", "override.DLL", "instruction.Sho"})
        enableItem(key, !dos);
    enableItem("instruction.Pat", dos ? project.patch != 0 : enhanced);
    enableItem("instruction.Fin", dos ? project.rebuild != 0 : enhanced);
    enableItem("instruction.Zip", dos ? project.unzip != 0 : enhanced);
    enableItem("instruction.Rbz", dos ? project.unzip != 0 && project.rebuild != 0 : enhanced);

    // The kept code counts here too, so "Xrb" shows neither the patch name nor the unzipped size.
    const std::string code = instruction();
    showItem("patchName", isOneOf(code, {"Pat", "Rbz", "Fin"}));
    showItem("unzippedSize", isOneOf(code, {"Zip", "Rbz"}));
    const bool shell = !dos && fileType() == "Shell";
    showItem("shellText", shell);
    showItem("params", shell);
    // The option exists only for W32, and the long name shows only when it is ticked.
    const bool w32 = project.targetOs == "W32";
    showItem("lfn", w32);
    showItem("longName", w32 && longFileNames());
}

std::string SourceFileForm::instruction() const {
    std::string chosen = radioChoice("instruction");
    // Falls back to the kept buttonless code while no instruction radio is on.
    return chosen.empty() ? keptInstruction_ : chosen;
}

// Assigns values straight to the items rather than through set(), so a choice forced by a reaction
// runs no reaction of its own; a choice matching no label turns the whole group off.
void SourceFileForm::setRadio(std::string_view group, std::string_view choice) {
    for (const DialogItem& each : items())
        if (each.kind == DialogItem::Kind::Radio && each.group == group)
            item(each.key)->value = withoutMnemonic(each.label) == choice ? "on" : "off";
    // A button now decides the instruction, so the kept code must no longer override it on save.
    if (group == "instruction") keptInstruction_.clear();
}

void SourceFileForm::showShellText(bool visible) {
    for (std::string_view key : {"shellText", "params"}) {
        showItem(key, visible);
        enableItem(key, true);
    }
    // Hiding clears the parameters but keeps the shell text.
    if (!visible) item("params")->value.clear();
}

void SourceFileForm::showUnzippedSize(bool visible) {
    showItem("unzippedSize", visible);
    enableItem("unzippedSize", true);
    // A hidden unzipped size is reset to "0" so no stale size is stored.
    if (!visible) item("unzippedSize")->value = "0";
}

// The patch name's value is not cleared here; only the Yes, Ask and No instructions clear it.
void SourceFileForm::showPatchName(bool visible) {
    showItem("patchName", visible);
    enableItem("patchName", true);
}

// Returns true so onSet, and thus set(), succeeds; react() reads refused_ to report the refusal as
// false.
bool SourceFileForm::refuse(std::string_view caption, std::string_view text, std::string focus) {
    ui::message(caption, text);
    focus_ = std::move(focus);
    refused_ = true;
    return true;
}

void SourceFileForm::setSize(bool compressed) {
    // Reads the "size" label as a decimal and truncates it; non-numeric text gives 0.
    const auto size = static_cast<std::int64_t>(std::trunc(std::strtod(value("size").c_str(), nullptr)));
    item("estimatedSize")->value = std::to_string(compressed ? compressedSize(size) : size);
}

bool SourceFileForm::reactToInstruction(std::string_view code) {
    // Plain overwrite choices hide the zip and patch entries, and they turn "n\a" back to Copy
    // because "n\a" holds only with Sho and Del.
    if (isOneOf(code, {"Yes", "Ask", "No"})) {
        showUnzippedSize(false);
        showPatchName(false);
        item("patchName")->value.clear();
        if (builderInstruction() == "n\\a") setRadio("builder", "Copy");
        return true;
    }
    // Zip, patch and rebuild codes conflict with long names: the instruction falls back to Yes
    // without running Yes's reaction.
    if (isOneOf(code, {"Rbz", "Zip", "Pat", "Fin"}) && longFileNames()) {
        setRadio("instruction", "Yes");
        return refuse(kOops, "Option Not Available For Long File Names", "instruction.Yes");
    }
    // Zipped files are forced to Component with Copy; only Rbz also needs a destination file name.
    if (code == "Rbz" || code == "Zip") {
        showShellText(false);
        showUnzippedSize(true);
        showPatchName(code == "Rbz");
        setRadio("type", "Component");
        setRadio("builder", "Copy");
    } else if (code == "Pat" || code == "Fin") {
        showUnzippedSize(false);
        showPatchName(true);
        // Fin keeps the current builder choice.
        if (code == "Pat") setRadio("builder", "Copy");
    } else if (code == "Sho") {
        setRadio("type", "Shell");
        setRadio("builder", "n\\a");
        showShellText(true);
    } else if (code == "Del") {
        setRadio("builder", "n\\a");
        showShellText(false);
    }
    return true;
}

bool SourceFileForm::reactToBuilderInstruction(std::string_view code) {
    // A zipped instruction already means compressed data, so Compress is turned back to Copy and
    // the estimate is set to the plain size.
    if (code == "Compress") {
        if (isZipped(instruction())) {
            setRadio("builder", "Copy");
            setSize(false);
            return refuse("", "File Should Already Be Compressed", "builder.Copy");
        }
        setSize(true);
    } else if (code == "Copy") {
        setSize(false);
    } else if (!isOneOf(instruction(), {"Sho", "Del"})) {
        setRadio("builder", "Copy");
        return refuse(kOops, "Option Available With Sho and Del Only", "builder.Copy");
    }
    return true;
}

bool SourceFileForm::reactToFileType(std::string_view type) {
    if (type == "Component") {
        showShellText(false);
        // Sho needs a Shell type, so choosing Component turns it into Del with "n\a".
        if (instruction() == "Sho") {
            setRadio("instruction", "Del");
            setRadio("builder", "n\\a");
        }
        return true;
    }
    // Shell is refused for system-file overrides and zipped instructions; the type falls back to
    // Component.
    if (isOneOf(destinationOverride(), {"TOS", "DLL"})) {
        setRadio("type", "Component");
        return refuse(kOops, "Cannot Designate A System File For Inclusion In Shell", "type.Component");
    }
    if (isZipped(instruction())) {
        setRadio("type", "Component");
        return refuse(kOops, "Cannot Designate A Zipped File For Inclusion In Shell", "type.Component");
    }
    showShellText(true);
    return true;
}

bool SourceFileForm::reactToOverride(std::string_view code) {
    // Forces Component without running its reaction and hides the shell entries; unlike
    // showShellText, the parameters keep their value.
    if (code == "TOS" || code == "DLL") {
        setRadio("type", "Component");
        showItem("shellText", false);
        showItem("params", false);
    }
    return true;
}

bool SourceFileForm::reactToLongFileNames(bool on) {
    // Ticking is refused for Zip, Pat, Fin, Rbz and Xrb; the cursor is sent to the destination
    // entry.
    if (on && excludesLongNames(instruction())) {
        item("lfn")->value = "off";
        showItem("longName", false);
        return refuse(kOops, "Option Not Valid For Zip, Patch, Or Rebuild Files", "destination");
    }
    showItem("longName", on);
    return true;
}

bool SourceFileForm::lookUp(bool disk, std::string_view typed) {
    store::KeyedFile& file = disk ? workspace_.diskettes() : workspace_.targetPaths();
    const int key = disk ? int{msd::FDISK_NUM} : int{msp::FDSET_KEY};
    const int numberField = disk ? int{msd::FDISK} : int{msp::FDSET};
    const int textField = disk ? int{msd::DISKLABEL} : int{msp::DESTNAME};
    const std::string field = disk ? "disk" : "destination";
    // Typed "99", the value the tips suggest, finds no record unless one is numbered 99, so the
    // pick list opens.
    auto text = numberedText(file, key, numberField, numberOf(typed), textField);
    if (!text) {
        bool picked = false;
        if (disk) {
            DisketteList list(workspace_, true);
            ui::host().run(list);
            picked = list.picked();
        } else {
            TargetPathList list(workspace_, true);
            ui::host().run(list);
            picked = list.picked();
        }
        // A cancelled pick is a refusal without a message; the entry keeps the typed number.
        if (!picked) {
            focus_ = field;
            refused_ = true;
            return true;
        }
        // After a pick, the buffer is read as holding the picked record: its number replaces the
        // typed one and its text becomes the label.
        item(field)->value = std::to_string(file.record().number(numberField));
        text = std::string(file.record().text(textField));
    }
    (disk ? diskLabel_ : destinationName_) = *text;
    item(disk ? "diskLabel" : "destinationName")->value = *text;
    return true;
}

bool SourceFileForm::onSet(DialogItem& changed) {
    // A disabled item rejects the change, so set() fails.
    if (!changed.enabled) return false;
    const std::string choice = withoutMnemonic(changed.label);
    if (changed.kind == DialogItem::Kind::Radio) {
        // Turning a radio off needs no reaction; only the radio turned on drives the rules.
        if (changed.value != "on") return true;
        if (changed.group == "instruction") return reactToInstruction(choice);
        if (changed.group == "builder") return reactToBuilderInstruction(choice);
        if (changed.group == "type") return reactToFileType(choice);
        if (changed.group == "override") return reactToOverride(choice);
        return true;
    }
    if (changed.key == "lfn") return reactToLongFileNames(changed.value == "on");
    // Numeric entries reject non-digit text outright; only disk and destination trigger a look-up.
    if (isOneOf(changed.key, {"disk", "destination", "estimatedSize", "unzippedSize"}) && !allDigits(changed.value))
        return false;
    if (changed.key == "disk") return lookUp(true, changed.value);
    if (changed.key == "destination") return lookUp(false, changed.value);
    return true;
}

bool SourceFileForm::react(std::string_view key, std::string_view value) {
    // Clears the previous refusal first, so the result reflects this action alone.
    refused_ = false;
    focus_.clear();
    return set(key, value) && !refused_;
}

// Each choice becomes an "on" set of the group's radio key, for example "builder.Copy".
bool SourceFileForm::chooseInstruction(std::string_view code) { return react(radioKey("instruction", code), "on"); }
bool SourceFileForm::chooseBuilderInstruction(std::string_view code) { return react(radioKey("builder", code), "on"); }
bool SourceFileForm::chooseFileType(std::string_view type) { return react(radioKey("type", type), "on"); }
bool SourceFileForm::chooseOverride(std::string_view code) { return react(radioKey("override", code), "on"); }
bool SourceFileForm::tickLongFileNames(bool on) { return react("lfn", on ? "on" : "off"); }
bool SourceFileForm::enterDisk(std::string_view number) { return react("disk", number); }
bool SourceFileForm::enterDestination(std::string_view number) { return react("destination", number); }

// Number 0 passes without a look-up; any other number must name an existing record, and the first
// failure stops the check with a message naming the field and the file.
bool SourceFileForm::numbersFoundInTheirFiles() {
    struct Check {
        const char* key;
        int field;
        store::KeyedFile& file;
        int fileKey;
        int numberField;
        int textField;
    };
    const Check checks[] = {
        {"disk", msf::FDISK, workspace_.diskettes(), msd::FDISK_NUM, msd::FDISK, msd::DISKLABEL},
        {"destination", msf::FDSET, workspace_.targetPaths(), msp::FDSET_KEY, msp::FDSET, msp::DESTNAME},
    };
    for (const Check& check : checks) {
        const std::int64_t number = numberOf(value(check.key));
        if (number == 0 || numberedText(check.file, check.fileKey, check.numberField, number, check.textField))
            continue;
        ui::host().message(
            store::messages::fieldContentsError(store::multsetfLayout().fields[check.field].name, check.file.label()));
        focus_ = check.key;
        return false;
    }
    return true;
}

ui::Dialog::Reaction SourceFileForm::ok() {
    focus_.clear();
    // Trailing blanks do not count: "SETUP.EXE" (9 characters) passes, while a 13-character name
    // needs the long-name option.
    if (!longFileNames() && withoutTrailingBlanks(value("diskName")).size() > 12) {
        ui::message("Error!",
                    "The Name Of The Source File On Diskette Is A Long File Name - You Have Not Selected Long "
                    "File Name Support. Type In A New Name Or Select Long File Name Support!");
        focus_ = "diskName";
        return Reaction::Stay;
    }
    if (!numbersFoundInTheirFiles()) return Reaction::Stay;
    store::KeyedFile& file = workspace_.sourceFiles();
    store::Record& record = file.record();
    // The kept code is written after store so it replaces what the empty instruction group stored.
    store(record);
    if (!keptInstruction_.empty()) record.setText(msf::FILEPROMPT, keptInstruction_);
    // The texts come from the look-ups, not from the display items.
    record.setText(msf::DISKLABEL, diskLabel_);
    record.setText(msf::DESTNAME, destinationName_);
    const SaveOutcome outcome = mode_ == Mode::Add ? addRecord(file) : putBackRecord(file);
    if (outcome == SaveOutcome::Saved) {
        saved_ = true;
        // Cleared to 0 on every successful save.
        workspace_.project().DiskSpaceKb = 0;
        return Reaction::Close;
    }
    // A failed save closes the form unsaved; any other outcome stays open.
    if (outcome == SaveOutcome::Failed) return Reaction::Close;
    if (mode_ == Mode::Change) {
        // The buffer holds what is stored now (another station's change, or ours kept).
        loadRecord(record);
    }
    return Reaction::Stay;
}

ui::Dialog::Reaction SourceFileForm::cancel() {
    // Saving from Cancel goes through ok(), so it passes the same checks.
    return closeAsking([this] { return ok(); });
}

ui::Dialog::Reaction SourceFileForm::onPress(const DialogItem& button) {
    if (button.key == "ok") return ok();
    if (button.key == "cancel") return cancel();
    // Help and other buttons go to RecordForm.
    return RecordForm::onPress(button);
}

bool editSourceFile(Workspace& workspace, SourceFileForm::Mode mode) {
    // Runs the form through the dialog host and reports only whether OK saved.
    SourceFileForm form(workspace, mode);
    ui::host().run(form);
    return form.saved();
}

}  // namespace vorn::authoring
