/*
 * Opens a keyed file for use and repairs what it can with the user's help. A locked file is
 * recovered and reopened, a missing one is created and then opened, and damaged keys are rebuilt
 * once the user agrees. Any failure left shows its message and passes a reason to the options' end
 * callback. FileUse counts the procedures sharing a file, so only the first one opens it and only
 * the last one closes it.
 */
#include "store/opening.h"

#include "ui/program.h"
#include "store/messages.h"

#include <cstdio>

namespace vorn::store {
namespace {

// Only a Yes answer counts as agreement; any other answer is treated as a refusal.
bool show(const ui::Message& message) { return ui::host().message(message) == ui::Answer::Yes; }

// Returns false, so a failure path can end the program and report the failure in one statement.
bool endWith(const OpeningOptions& options, std::string_view reason) {
    options.end(reason);
    return false;
}

}  // namespace

void endProgramFor(std::string_view reason) {
    if (!reason.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(reason.size()), reason.data());
    ui::endProgram(1);
}

bool openKeyedFile(KeyedFile& file, const OpeningOptions& options) {
    Error error = file.open();
    // The result of recover() is ignored; the second open decides what happens next.
    if (error == Error::FileLocked) {
        file.recover(options.recoveryWait);
        error = file.open();
    }
    // A newly created file's open result goes on to the key and validity checks below.
    if (error == Error::FileNotFound) {
        error = file.create();
        if (error != Error::None) {
            show(messages::fileCreationError(describe(error, file.reason()), file.name()));
            return endWith(options, "");
        }
        error = file.open();
        if (error != Error::None) {
            show(messages::createdFileOpenError(describe(error, file.reason()), file.name()));
            return endWith(options, "");
        }
    }
    if (error == Error::InvalidKeyFile) {
        if (!show(messages::invalidKey(file.label()))) return endWith(options, "Invalid Key!");
        error = file.rebuildKeys();
        // Keys are rebuilt while the file is closed, so it must be opened again before it can be
        // used.
        if (error == Error::None) error = file.open();
        if (error != Error::None) {
            show(messages::keyRebuildError(describe(error, file.reason()), file.name()));
            return endWith(options, "Error Rebuilding Key!");
        }
    }
    if (error == Error::InvalidFile) {
        show(messages::invalidFile(describe(error, file.reason()), file.name()));
        return endWith(options, "Invalid File!");
    }
    if (error != Error::None) {
        show(messages::fileAccessError(file.name(), describe(error, file.reason())));
        return endWith(options, "Disk Error");
    }
    return true;
}

FileUse::FileUse(KeyedFile& file, const OpeningOptions& options)
    : file_(file), ok_(file.users() > 0 || openKeyedFile(file, options)) {
    if (ok_) file_.setUsers(file_.users() + 1);
}

FileUse::~FileUse() {
    if (!ok_) return;
    file_.setUsers(file_.users() - 1);
    if (file_.users() == 0) file_.close();
}

}  // namespace vorn::store
