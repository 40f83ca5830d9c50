/*
 * Runs the "Project Source Files" browse window over the source-file store in BY_FNAME order, with
 * a read-only panel for the highlighted record. The kPanelItems table ties each panel label item
 * to a SourceFilePanel member. The constructor builds the labels from that table, and showPanel
 * fills them from panel(). Every button handler acts through the workspace, then calls refresh()
 * and then showPanel(), so the panel shows whatever record is highlighted after the list is
 * reread. FastFile is kept in the workspace, not in any record.
 */
#include "authoring/files/source_file_list.h"

#include "authoring/records/record_saving.h"
#include "authoring/files/source_file_adding.h"
#include "authoring/files/source_file_form.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace msf = store::msf;
namespace msd = store::msd;
namespace msp = store::msp;
using ui::DialogItem;

namespace {

// The panel's items: key, caption, and the group caption shown above the first of a group.
struct PanelItem {
    std::string_view key;
    std::string_view caption;
    // Pointer to the SourceFilePanel string that supplies this item's value; showPanel reads it
    // through values.*member.
    std::string SourceFilePanel::*member;
    // A non-empty groupKey makes the constructor add a group label just before this item; an empty
    // one continues the group above.
    std::string_view groupKey = {};
    std::string_view groupCaption = {};
};

// Items are added to the dialog in this order, so each group caption lands above the first item of
// its group.
const PanelItem kPanelItems[] = {
    {"panel.diskName", "Filename on Disk", &SourceFilePanel::diskName, "group.diskAndTarget", "Disk and Target"},
    {"panel.diskLabel", "Label", &SourceFilePanel::diskLabel},
    {"panel.installTo", "Install To", &SourceFilePanel::installTo},
    {"panel.estimatedSize", "Estimated Disk Size:", &SourceFilePanel::estimatedSize},
    {"panel.instruction", "Instruction:", &SourceFilePanel::builderInstruction, "group.options", "Options"},
    {"panel.fileType", "File Type:", &SourceFilePanel::fileType},
    {"panel.overRide", "Over Ride:", &SourceFilePanel::overRide},
    {"panel.overwrite", " Overwrite:", &SourceFilePanel::overwrite},
    {"panel.parameters", "Parameters", &SourceFilePanel::parameters},
    {"panel.shellText", "", &SourceFilePanel::shellText},
    {"panel.unzippedSize", "Unzipped File Size:", &SourceFilePanel::unzippedSize, "group.rebuild",
     "Rebuild\\Unzip\\LFN"},
    {"panel.patchName", "Rbz Xrb Pat Fin Destination File Name", &SourceFilePanel::patchName},
    {"panel.lfn", "W32 Only Long File Name", &SourceFilePanel::longFileNames},
    {"panel.longName", "", &SourceFilePanel::longName},
    {"panel.path", "PATH", &SourceFilePanel::path, "group.statistics", "Statistics"},
    {"panel.size", "Size", &SourceFilePanel::size},
};

}  // namespace

// Any target other than these four, including an empty one, yields an empty label.
std::string_view SourceFileList::shellTextLabel(std::string_view targetOs) {
    if (targetOs == "DOS") return "Not Applicable";
    if (targetOs == "W16") return "PM Group Display Text";
    if (targetOs == "W32") return "Task Bar Display Text";
    if (targetOs == "OS2") return "Work Place Shell Display Text";
    return {};
}

SourceFileList::SourceFileList(Workspace& workspace)
    : BrowseList("Project Source Files", "Project Source Files", workspace.sourceFiles(), msf::BY_FNAME,
                 {{"Name", msf::FNAME}, {"Disk", msf::FDISK}, {"Dest", msf::FDSET}}, msf::FNAME, false),
      workspace_(workspace),
      sourceFiles_(workspace.sourceFiles()),
      diskettes_(workspace.diskettes()),
      targetPaths_(workspace.targetPaths()) {
    addRecordButton(ui::buttonItem("change", "&Change"));
    addRecordButton(ui::buttonItem("delete", "&Delete"));
    addHelpButton("help", "&Help", "Project File Changes");
    add(ui::cancelButtonItem("main", "&Main menu"));
    add(ui::checkItem("fastFile", "&FastFile", workspace.fastFile));
    add(ui::buttonItem("addFile", "&Add File"));
    add(ui::buttonItem("subAdd", "&Sub Add"));
    // Each entry adds its group label when it opens a group, then its own captioned label, whose
    // value showPanel fills later.
    for (const PanelItem& each : kPanelItems) {
        if (!each.groupKey.empty()) add(ui::labelItem(std::string(each.groupKey), std::string(each.groupCaption)));
        add(ui::labelItem(std::string(each.key), std::string(each.caption))).captioned = true;
    }
    // The shell-text caption is blank in the table and is chosen here from the project's target;
    // "W32", for example, gives "Task Bar Display Text".
    item("panel.shellText")->label = std::string(shellTextLabel(workspace.project().targetOs));
    setActions({.insert = "addFile", .remove = "delete", .open = "change", .menu = {"change", "delete"}});
    // refresh runs before showPanel so the panel reads the record highlighted in the freshly
    // loaded list.
    refresh();
    showPanel();
}

SourceFilePanel SourceFileList::panel() {
    SourceFilePanel panel;
    panel.shellTextLabel = shellTextLabel(workspace_.project().targetOs);
    // With nothing highlighted, only the shell-text label is set and every other field stays
    // blank.
    if (!readHighlighted()) return panel;
    const store::Record record = file().record();
    panel.diskName = record.text(msf::DNAME);
    // The source record stores its diskette and destination as numbers, so the label and path are
    // looked up in the diskette and target-path files; each is blank when numberedText yields
    // nothing.
    panel.diskLabel =
        numberedText(workspace_.diskettes(), msd::FDISK_NUM, msd::FDISK, record.number(msf::FDISK), msd::DISKLABEL)
            .value_or("");
    panel.installTo =
        numberedText(workspace_.targetPaths(), msp::FDSET_KEY, msp::FDSET, record.number(msf::FDSET), msp::DESTNAME)
            .value_or("");
    // Numeric fields, such as the sizes and the long-name flag, go through fieldText to become
    // text.
    panel.estimatedSize = store::fieldText(record, msf::DSIZE);
    panel.builderInstruction = record.text(msf::FSTATUS);
    panel.fileType = record.text(msf::FTYTPE);
    panel.overRide = record.text(msf::SYSFILE);
    panel.overwrite = record.text(msf::FILEPROMPT);
    panel.parameters = record.text(msf::SHELLPARAMS);
    panel.shellText = record.text(msf::PMTEXT);
    panel.unzippedSize = store::fieldText(record, msf::UNZSIZE);
    panel.patchName = record.text(msf::NAMETOPATCH);
    panel.longFileNames = store::fieldText(record, msf::LFNSUP);
    panel.longName = record.text(msf::LONGFILENAME);
    panel.path = record.text(msf::FPATH);
    panel.size = store::fieldText(record, msf::FSIZE);
    return panel;
}

void SourceFileList::showPanel() {
    const SourceFilePanel values = panel();
    // shellTextLabel has no table entry, so only the sixteen listed members are copied; the
    // shell-text caption keeps what the constructor set.
    for (const PanelItem& each : kPanelItems) item(each.key)->value = values.*each.member;
}

void SourceFileList::change() {
    // Change and Delete do nothing when no record is highlighted.
    if (!readHighlighted()) return;
    editSourceFile(workspace_, SourceFileForm::Mode::Change);
    refresh();
    showPanel();
}

void SourceFileList::remove() {
    if (!readHighlighted()) return;
    deleteRecord(file());
    refresh();
    showPanel();
}

void SourceFileList::addFile() {
    chooseAndAddFile(workspace_);
    refresh();
    showPanel();
}

void SourceFileList::subAdd() {
    chooseAndImportDirectory(workspace_);
    refresh();
    showPanel();
}

// Writes the check item's value in the same "on"/"off" form that onSet compares against.
void SourceFileList::setFastFile(bool on) { set("fastFile", on ? "on" : "off"); }

ui::Dialog::Reaction SourceFileList::onPress(const DialogItem& button) {
    // A press on the "list" item is handled the same way as the Change button.
    if (button.key == "change" || button.key == "list")
        change();
    else if (button.key == "delete")
        remove();
    else if (button.key == "addFile")
        addFile();
    else if (button.key == "subAdd")
        subAdd();
    else
        return BrowseList::onPress(button);
    // Handled buttons keep the window open; only unhandled keys, such as Main menu, reach
    // BrowseList, which decides the reaction.
    return Reaction::Stay;
}

bool SourceFileList::onSet(DialogItem& changed) {
    if (changed.key == "fastFile") {
        // The check item's value is the text "on" or "off"; FastFile lives in the workspace and
        // needs no panel redraw.
        workspace_.fastFile = changed.value == "on";
        return true;
    }
    // Other changes go to BrowseList first, and the panel is redrawn only when BrowseList accepted
    // the change.
    if (!BrowseList::onSet(changed)) return false;
    showPanel();
    return true;
}

void openSourceFileList(Workspace& workspace) {
    // The constructor reads the current project, so the window opens only after requireProject
    // succeeds.
    if (!workspace.requireProject()) return;
    SourceFileList list(workspace);
    ui::host().run(list);
}

}  // namespace vorn::authoring
