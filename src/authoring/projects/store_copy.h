// Moving a home's record files between its own files and a store on a database server,
// record for record: the projects, the languages, the user tools and each project's source
// files, diskettes and target paths.
#pragma once

#include "authoring/workspace.h"
#include "store/location.h"

#include <string>

namespace vorn::authoring {

struct StoreCopyOutcome {
    int files = 0;  // record files copied
    std::int64_t projects = 0;
    std::string problem;  // empty when everything was copied
};

// Copies the home's record files from the store `from` names to the store `to` names (one of
// them the home's own files). A target that already holds projects is left alone unless
// `replace`. A copy to a server is one transaction; a copy into files is one transaction per
// file, the project list last, so that it never names a project whose files are missing.
StoreCopyOutcome copyHomeStore(const Workspace&, const store::StoreLocation& from, const store::StoreLocation& to,
                               bool replace);

}  // namespace vorn::authoring
