// A selected project with diskettes, target paths and source files made directly in its
// files, and a way to make the store fail an update, for the diskette, target-path, layout,
// check and conversion tests.
#pragma once

#include "authoring_fixture.h"

#include "store/opening.h"
#include "store/project_layouts.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::authoring::testing {

namespace prj = store::prj;
namespace msf = store::msf;
namespace msd = store::msd;
namespace msp = store::msp;

// Options for the project record. Each is stored as a number on the project, and tests set an int
// to 1 to turn its option on.
struct ProjectOptions {
    std::string target = "W32";
    std::string description = "Tools";
    int uninstall = 0;
    int enhanced = 0;
    int patch = 0;
    int rebuild = 0;
    int unzip = 0;
    int treeDeletion = 0;
};

// A source file as it is stored. An empty diskName makes the disk name repeat name.
struct SourceFile {
    std::string name = {};
    std::int64_t disk = 1;
    std::int64_t destination = 1;
    std::string instruction = "Yes";
    std::int64_t size = 100;
    std::string diskName = {};
    int longNames = 0;
    std::string path = "C:\\SRC";
};

class DisksTest : public AuthoringTest {
protected:
    // Makes the project ALPHA current, as the Project Manager's Select would.
    void selectProject(const ProjectOptions& options = {}) {
        store::FileUse use(workspace().projects());
        store::Record& project = workspace().projects().record();
        // Clearing first keeps nothing from a project selected earlier, since some tests select
        // again inside a loop.
        project.clear();
        project.setText(prj::PRJNAME, "ALPHA");
        project.setText(prj::PINSTALLER, options.target);
        project.setText(prj::DESCRIPTION, options.description);
        project.setNumber(prj::PUNSTALLER, options.uninstall);
        project.setNumber(prj::PLUSVER, options.enhanced);
        project.setNumber(prj::DOSPATCH, options.patch);
        project.setNumber(prj::DOSREBUILD, options.rebuild);
        project.setNumber(prj::KVUNZIPPER, options.unzip);
        project.setNumber(prj::DOSDELDIR, options.treeDeletion);
        workspace().makeCurrent(project);
    }

    void addDiskette(std::int64_t number, const std::string& label = {}) {
        // Diskettes are keyed by FDISK and labelled by DISKLABEL; target paths below use FDSET and
        // DESTNAME instead.
        addNumbered(workspace().diskettes(), msd::FDISK, msd::DISKLABEL, number, label);
    }
    void addTargetPath(std::int64_t number, const std::string& name = {}) {
        addNumbered(workspace().targetPaths(), msp::FDSET, msp::DESTNAME, number, name);
    }
    void addSourceFile(const SourceFile& file) {
        store::KeyedFile& files = workspace().sourceFiles();
        store::FileUse use(files);
        files.clear();
        store::Record& record = files.record();
        record.setText(msf::FNAME, file.name);
        record.setText(msf::FPATH, file.path);
        record.setNumber(msf::FDISK, file.disk);
        record.setNumber(msf::FDSET, file.destination);
        record.setText(msf::FILEPROMPT, file.instruction);
        record.setNumber(msf::DSIZE, file.size);
        // Every source file made here gets the Copy status, whatever its other fields say.
        record.setText(msf::FSTATUS, "Copy");
        record.setText(msf::DNAME, file.diskName.empty() ? file.name : file.diskName);
        record.setNumber(msf::LFNSUP, file.longNames);
        // An ASSERT inside a void helper returns from the helper only. After a failed add the
        // calling test goes on, with the failure recorded.
        ASSERT_EQ(files.add(), store::Error::None);
    }

    // One field of every source file, in MSF:BY_FNAME order.
    std::vector<std::int64_t> sourceNumbers(int field) {
        std::vector<std::int64_t> numbers;
        forEachSourceFile([&](const store::Record& record) { numbers.push_back(record.number(field)); });
        return numbers;
    }
    std::vector<std::string> sourceTexts(int field) {
        std::vector<std::string> texts;
        forEachSourceFile([&](const store::Record& record) { texts.emplace_back(record.text(field)); });
        return texts;
    }
    // The numbers of a numbered file, in number order.
    std::vector<std::int64_t> numbers(store::KeyedFile& file, int field) {
        store::FileUse use(file);
        std::vector<std::int64_t> found;
        // Key 0 is relied on to walk the file in number order. The loop ends at the first result
        // other than None.
        file.set(0);
        while (file.next() == store::Error::None) found.push_back(file.record().number(field));
        return found;
    }

    // From now on the store refuses to update a source file that matches `condition` (SQL
    // over the record's columns, as in old."MSF:FNAME" = 'C.TXT').
    void failSourceFileUpdates(const std::string& condition) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(workspace().sourceFilePath("ALPHA").c_str(), &raw), SQLITE_OK);
        const std::string trigger = "CREATE TRIGGER injected BEFORE UPDATE ON MULTSETF WHEN " + condition +
                                    " BEGIN SELECT RAISE(ABORT, 'injected'); END";
        const int result = sqlite3_exec(raw, trigger.c_str(), nullptr, nullptr, nullptr);
        // The handle is closed before the assert, so it is released even when creating the trigger
        // failed.
        sqlite3_close(raw);
        ASSERT_EQ(result, SQLITE_OK);
    }

    // A plain substring search over everything the dialogs have written so far.
    bool transcriptHas(const std::string& text) const { return transcript().find(text) != std::string::npos; }

private:
    // Clearing first gives each added record only the number and text set here.
    static void addNumbered(store::KeyedFile& file, int numberField, int textField, std::int64_t number,
                            const std::string& text) {
        store::FileUse use(file);
        file.clear();
        file.record().setNumber(numberField, number);
        file.record().setText(textField, text);
        ASSERT_EQ(file.add(), store::Error::None);
    }
    template <class Visit>
    void forEachSourceFile(Visit visit) {
        store::KeyedFile& files = workspace().sourceFiles();
        store::FileUse use(files);
        files.set(msf::BY_FNAME);
        while (files.next() == store::Error::None) visit(files.record());
    }
};

}  // namespace vorn::authoring::testing
