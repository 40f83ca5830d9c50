// "&Check Disk Layouts": the diskettes to pick from and, for the picked one, the files it
// holds with their total size and, on diskette 1, the room the installer takes beside them.
#pragma once

#include "authoring/records/browse_list.h"
#include "authoring/workspace.h"
#include "ui/form_model.h"
#include "store/opening.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::authoring {

// A file as the layout window lists it.
struct LayoutFile {
    std::string name;         // MSF:FNAME
    std::int64_t size = 0;    // MSF:DSIZE
    std::string instruction;  // MSF:FSTATUS
    store::Position position;
    // The row as the list shows it: the cells joined by " | ".
    std::string rowText() const;
};

// The files on diskette `disk` that go onto it ("Sho" and "Del" files do not), in
// MSF:BY_DISK order. The file must be open.
std::vector<LayoutFile> filesOnDiskette(store::KeyedFile& sourceFiles, std::int64_t disk);

// "Files By Distribution Disk". Needs a selected project.
class DiskLayoutWindow : public ui::FormModel {
public:
    DiskLayoutWindow(Workspace&, std::int64_t locpick);

    std::string_view helpTopic() const { return "File Select By Disk"; }
    const std::vector<LayoutFile>& files() const { return files_; }
    std::int64_t total() const { return total_; }
    // The installer's room on diskette 1; empty on the others.
    const std::string& installerRoom() const { return installerRoom_; }

    // Opens the source-file form on the highlighted file (to move it to another diskette);
    // the files are read again afterwards.
    Reaction change();

protected:
    bool onSet(DialogItem&) override;
    Reaction onPress(const DialogItem&) override;

private:
    void refresh();

    Workspace& workspace_;
    std::int64_t locpick_;
    store::FileUse sourceFiles_;
    std::vector<LayoutFile> files_;
    std::int64_t total_ = 0;
    std::string installerRoom_;
};

// The list "Distribution Disks" of the check: "&Layout" takes the highlighted diskette as
// `locpick` and opens its layout window. Needs a selected project.
class DiskLayoutCheck : public BrowseList {
public:
    explicit DiskLayoutCheck(Workspace&);

    std::string_view helpTopic() const { return "Check Diskettes"; }
    // The diskette picked last; 0 before the first "&Layout".
    std::int64_t locpick() const { return locpick_; }
    Reaction layout();

protected:
    Reaction onPress(const DialogItem&) override;

private:
    Workspace& workspace_;
    store::FileUse diskettes_;
    std::int64_t locpick_ = 0;
};

// The Project menu's "&Check Disk Layouts": "OOPS!" without a project, else the list.
void checkDiskLayouts(Workspace&);

}  // namespace vorn::authoring
