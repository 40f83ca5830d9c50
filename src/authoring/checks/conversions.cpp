#include "authoring/checks/conversions.h"

#include "authoring/records/record_walk.h"
#include "platform/dospath.h"
#include "ui/ui.h"
#include "store/opening.h"
#include "store/project_layouts.h"

#include <string>

namespace vorn::authoring {

namespace msf = store::msf;

namespace {

constexpr std::size_t kShortNameLength = 12;

ui::Message processPutError(store::Error error) {
    return {"Process PUT Error",
            "An error was experienced when making changes to the  file.  Error: " + store::describe(error),
            ui::Buttons::Ok, ui::Icon::Stop, std::nullopt};
}

// Walks the project's source files, converting each record and putting it back.
bool convertEach(Workspace& workspace, std::string_view noProject, std::string_view description,
                 void (*convert)(store::Record&)) {
    if (!workspace.requireProject(noProject)) return false;
    store::FileUse use(workspace.sourceFiles());
    bool allPut = true;
    runRecordWalk(workspace.sourceFiles(), description, [&](store::KeyedFile& file) {
        convert(file.record());
        const store::Error error = file.putBack();
        if (error == store::Error::None) return true;
        ui::host().message(processPutError(error));
        allPut = false;
        return false;
    });
    return allPut;
}

}  // namespace

void fillLongFileName(store::Record& file) {
    const std::string shortName(file.text(msf::FNAME));
    std::string longName;
    if (platform::dos::GETLONGFILENAME(std::string(file.text(msf::FPATH)) + "\\" + shortName, longName) == 1)
        file.setText(msf::LONGFILENAME, longName);
    else
        file.setText(msf::LONGFILENAME, shortName);
}

void shortenNames(store::Record& file) {
    if (file.text(msf::DNAME).size() > kShortNameLength) file.setText(msf::DNAME, std::string(file.text(msf::FNAME)));
    file.setNumber(msf::LFNSUP, 0);
}

bool convertFrom16(Workspace& workspace) {
    return convertEach(workspace, kSelectOrInitializeFirst, "Converting From VORN16 To VORN32", fillLongFileName);
}

bool convertLongToShort(Workspace& workspace) {
    return convertEach(workspace, kSelectFirst, "Converting From Long to Short File Names", shortenNames);
}

}  // namespace vorn::authoring
