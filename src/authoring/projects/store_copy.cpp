/*
 * Copies a home's record files between two store locations: the project list, each listed
 * project's three per-project files, the languages file and the user-tools file. copyHomeStore
 * first reads the source project list to build source/target file pairs, appending the project
 * list itself last. It then hands the pairs to one of two copy strategies, chosen by whether the
 * target is on a server. Each failure is returned as text rather than thrown, and it ends the copy
 * at that point.
 */
#include "authoring/projects/store_copy.h"

#include "store/copying.h"
#include "store/project_layouts.h"
#include "store/transaction.h"

#include <memory>
#include <vector>

namespace vorn::authoring {
namespace {

struct FilePair {
    std::unique_ptr<store::KeyedFile> from;
    std::unique_ptr<store::KeyedFile> to;
};

std::string failure(std::string_view what, const store::KeyedFile& file, store::Error error) {
    return std::string(what) + " " + file.path().filename().string() + ": " + store::describe(error, file.reason());
}

// Every copy in one transaction of the target store.
std::string copyAtOnce(std::vector<FilePair>& files) {
    // Every source and target is opened before the transaction begins, so that the transaction
    // covers all target files at once.
    std::vector<store::KeyedFile*> targets;
    for (FilePair& pair : files) {
        store::Error error = pair.from->open();
        if (error == store::Error::None) error = pair.to->create();
        if (error == store::Error::None) error = pair.to->open();
        if (error != store::Error::None) return failure("cannot copy", *pair.to, error);
        targets.push_back(pair.to.get());
    }
    store::Transaction transaction;
    store::Error error = transaction.begin(targets);
    // Reported against the first target, since the transaction spans all of them.
    if (error != store::Error::None) return failure("cannot write", *files.front().to, error);
    for (FilePair& pair : files) {
        error = pair.from->copyTo(*pair.to);
        if (error != store::Error::None) return failure("cannot copy", *pair.from, error);
    }
    error = transaction.commit();
    // An empty string means success, as StoreCopyOutcome::problem expects.
    return error == store::Error::None ? std::string() : failure("cannot write", *files.front().to, error);
}

std::string copyOneByOne(std::vector<FilePair>& files) {
    for (FilePair& pair : files) {
        // Each file is copied on its own, so a failure leaves the earlier files in the list
        // already copied. The project list comes last, so it is then not written.
        const store::Error error = store::copyKeyedFile(*pair.from, *pair.to);
        if (error != store::Error::None) return failure("cannot copy", *pair.from, error);
    }
    return {};
}

}  // namespace

StoreCopyOutcome copyHomeStore(const Workspace& workspace, const store::StoreLocation& from,
                               const store::StoreLocation& to, bool replace) {
    StoreCopyOutcome outcome;
    auto file = [&](const store::FileLayout& layout, const fs::path& path, const store::StoreLocation& location) {
        return std::make_unique<store::KeyedFile>(layout, path, path.string(), location);
    };
    // The same path names the project list in both stores; the StoreLocation decides which store
    // is used.
    const fs::path projectsPath = workspace.homeFile("QUILLMOR.PRJ");
    auto projects = file(store::prjconfLayout(), projectsPath, from);
    store::Error error = projects->open();
    if (error != store::Error::None) {
        outcome.problem = failure("cannot read", *projects, error);
        return outcome;
    }
    auto existing = file(store::prjconfLayout(), projectsPath, to);
    std::int64_t held = 0;
    // A target that cannot be opened or counted is treated as empty, and the copy goes ahead. Only
    // a positive count without replace stops it.
    if (existing->open() == store::Error::None && existing->count(held) == store::Error::None && held > 0 && !replace) {
        outcome.problem = "the target already holds " + std::to_string(held) + " projects (--replace overwrites them)";
        return outcome;
    }
    // Releases the target project list before it is opened again for the copy.
    existing.reset();

    // Each project's files, then the lists, the projects last.
    std::vector<FilePair> files;
    auto add = [&](const store::FileLayout& layout, const fs::path& path) {
        auto source = file(layout, path, from);
        // Only FileNotFound skips the pair. A source that opened is closed again, because
        // copyAtOnce reopens it and copyKeyedFile receives it closed.
        if (source->open() == store::Error::FileNotFound) return;  // never used, never made
        source->close();
        files.push_back({std::move(source), file(layout, path, to)});
    };
    projects->set(store::prj::UNIQPRJ);
    // When next() returns RecordNotFound the list has ended; the check after the loop treats any
    // other error as a read failure.
    while ((error = projects->next()) == store::Error::None) {
        const std::string name(projects->record().text(store::prj::PRJNAME));
        ++outcome.projects;
        add(store::multsetfLayout(), workspace.sourceFilePath(name));
        add(store::multsetdLayout(), workspace.diskettePath(name));
        add(store::multsetpLayout(), workspace.targetPathPath(name));
    }
    if (error != store::Error::RecordNotFound) {
        outcome.problem = failure("cannot read", *projects, error);
        return outcome;
    }
    // Closed here because the project list is copied again as the last pair.
    projects->close();
    add(store::tgtlangsLayout(), workspace.homeFile("PLUGIN.LGS"));
    add(store::usertoolsLayout(), workspace.homeFile("USERDEF.TLS"));
    files.push_back({std::move(projects), file(store::prjconfLayout(), projectsPath, to)});

    // Example: two projects that each have all three files, with the languages and tools files
    // both present, give 3 + 3 + 2 + 1 = 9 pairs, and files becomes 9 on success.
    outcome.problem = to.onServer() ? copyAtOnce(files) : copyOneByOne(files);
    if (outcome.problem.empty()) outcome.files = static_cast<int>(files.size());
    return outcome;
}

}  // namespace vorn::authoring
