// "Project Source Files": the current project's source files in MSF:BY_FNAME order, with
// the read-only panel of the highlighted record, FastFile, and the buttons that change,
// delete and add files.
#pragma once

#include "authoring/records/browse_list.h"
#include "authoring/workspace.h"
#include "store/opening.h"

#include <string>

namespace vorn::authoring {

// The read-only panel: the highlighted record's values as the window shows them.
struct SourceFilePanel {
    // "Disk and Target"
    std::string diskName;       // "Filename on Disk"
    std::string diskLabel;      // "Label": the label of its diskette
    std::string installTo;      // "Install To": the path of its destination
    std::string estimatedSize;  // "Estimated Disk Size:"
    // "Options"
    std::string builderInstruction;  // "Instruction:"
    std::string fileType;            // "File Type:"
    std::string overRide;            // "Over Ride:"
    std::string overwrite;           // " Overwrite:"
    std::string parameters;          // "Parameters"
    std::string shellTextLabel;      // by the project's target
    std::string shellText;
    // "Rebuild\Unzip\LFN"
    std::string unzippedSize;   // "Unzipped File Size:"
    std::string patchName;      // "Rbz Xrb Pat Fin Destination File Name"
    std::string longFileNames;  // "W32 Only Long File Name": "1" or "0"
    std::string longName;
    // "Statistics"
    std::string path;  // "PATH"
    std::string size;  // "Size"
};

class SourceFileList : public BrowseList {
public:
    // Needs a selected project.
    explicit SourceFileList(Workspace&);

    // The panel of the highlighted record (all blank while the list is empty).
    SourceFilePanel panel();
    // The label of the panel's shell text for a target.
    static std::string_view shellTextLabel(std::string_view targetOs);

    // The buttons.
    void change();
    void remove();
    void addFile();
    void subAdd();
    void setFastFile(bool on);

protected:
    Reaction onPress(const DialogItem&) override;
    bool onSet(DialogItem&) override;

private:
    void showPanel();

    Workspace& workspace_;
    store::FileUse sourceFiles_;
    store::FileUse diskettes_;
    store::FileUse targetPaths_;
};

// The Project menu's source-file list: "OOPS!" without a project, else the list.
void openSourceFileList(Workspace&);

}  // namespace vorn::authoring
