#include "authoring/disks/disk_layout.h"

#include "authoring/files/source_file_form.h"
#include "authoring/checks/statistics.h"
#include "ui/ui.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace msd = store::msd;
namespace msf = store::msf;
using store::Error;

namespace {

// Instructions whose files are not written to the diskette.
bool staysOffTheDiskette(std::string_view instruction) { return instruction == "Sho" || instruction == "Del"; }

}  // namespace

std::string LayoutFile::rowText() const { return name + " | " + std::to_string(size) + " | " + instruction; }

std::vector<LayoutFile> filesOnDiskette(store::KeyedFile& sourceFiles, std::int64_t disk) {
    std::vector<LayoutFile> files;
    sourceFiles.clear();
    sourceFiles.record().setNumber(msf::FDISK, disk);
    sourceFiles.set(msf::BY_DISK, 1);
    while (sourceFiles.next() == Error::None) {
        const store::Record& record = sourceFiles.record();
        if (record.number(msf::FDISK) != disk) break;
        if (staysOffTheDiskette(record.text(msf::FILEPROMPT))) continue;
        files.push_back({std::string(record.text(msf::FNAME)), record.number(msf::DSIZE),
                         std::string(record.text(msf::FSTATUS)), sourceFiles.position(msf::BY_DISK)});
    }
    return files;
}

DiskLayoutWindow::DiskLayoutWindow(Workspace& workspace, std::int64_t locpick)
    : FormModel("Files By Distribution Disk", "Files By Distribution Disk"),
      workspace_(workspace),
      locpick_(locpick),
      sourceFiles_(workspace.sourceFiles()) {
    setPage("File Select By Disk");
    add(ui::labelItem("group", "Diskette File Sizes"));
    add(ui::listItem("files", "", {}));
    add(ui::labelItem("disk", std::to_string(locpick)));
    add(ui::labelItem("totalCaption", "Total:"));
    add(ui::labelItem("total", ""));
    add(ui::labelItem("roomCaption", "For Distribution Disk"));
    add(ui::labelItem("room", ""));
    add(ui::buttonItem("change", "&Change"));
    addHelpButton("help", "&Help", std::string(helpTopic()));
    add(ui::cancelButtonItem("back", "&Back"));
    add(ui::defaultButtonItem("select", "&Select"));
    if (locpick_ == 1) installerRoom_ = installerRoomText(workspace_.project());
    item("room")->value = installerRoom_;
    item("room")->visible = item("roomCaption")->visible = locpick_ == 1;
    refresh();
}

void DiskLayoutWindow::refresh() {
    files_ = filesOnDiskette(workspace_.sourceFiles(), locpick_);
    total_ = 0;
    DialogItem* list = item("files");
    const std::string highlighted = list->value;
    list->entries.clear();
    for (const LayoutFile& file : files_) {
        total_ += file.size;
        list->entries.push_back(file.rowText());
    }
    list->value.clear();
    for (const std::string& entry : list->entries)
        if (entry == highlighted) list->value = entry;
    if (list->value.empty() && !list->entries.empty()) list->value = list->entries.front();
    item("total")->value = std::to_string(total_);
    item("change")->enabled = !files_.empty();
}

bool DiskLayoutWindow::onSet(DialogItem& changed) { return changed.key == "files"; }

ui::Dialog::Reaction DiskLayoutWindow::onPress(const DialogItem& button) {
    if (button.key == "change") return change();
    if (button.key == "back" || button.key == "select") return Reaction::Close;
    return Reaction::Stay;
}

ui::Dialog::Reaction DiskLayoutWindow::change() {
    const std::string& highlighted = item("files")->value;
    for (const LayoutFile& file : files_) {
        if (file.rowText() != highlighted) continue;
        if (workspace_.sourceFiles().reget(file.position) == Error::None)
            editSourceFile(workspace_, SourceFileForm::Mode::Change);
        break;
    }
    refresh();
    return Reaction::Stay;
}

DiskLayoutCheck::DiskLayoutCheck(Workspace& workspace)
    : BrowseList("Distribution Disks", "Distribution Disks", workspace.diskettes(), msd::FDISK_NUM,
                 {{"#", msd::FDISK}, {"Label", msd::DISKLABEL}}, msd::FDISK, false),
      workspace_(workspace),
      diskettes_(workspace.diskettes()) {
    addHelpButton("help", "&Help", std::string(helpTopic()));
    add(ui::cancelButtonItem("finished", "&Finished"));
    add(ui::buttonItem("select", "&Select"));
    addRecordButton(ui::buttonItem("layout", "&Layout"));
    setActions({.insert = {}, .remove = {}, .open = "layout", .menu = {"layout"}});
    refresh();
}

ui::Dialog::Reaction DiskLayoutCheck::onPress(const DialogItem& button) {
    if (button.key == "layout" || button.key == "list") return layout();  // "list": a row double-clicked
    if (button.key == "finished" || button.key == "select") return Reaction::Close;
    return Reaction::Stay;
}

ui::Dialog::Reaction DiskLayoutCheck::layout() {
    if (!readHighlighted()) return Reaction::Stay;
    locpick_ = workspace_.diskettes().record().number(msd::FDISK);
    DiskLayoutWindow window(workspace_, locpick_);
    ui::host().run(window);
    return Reaction::Stay;
}

void checkDiskLayouts(Workspace& workspace) {
    if (!workspace.requireProject()) return;
    DiskLayoutCheck check(workspace);
    ui::host().run(check);
}

}  // namespace vorn::authoring
