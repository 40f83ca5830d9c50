// The archive tools' own steps around the kit: the questions and refusals of the archive
// dialogs, shared by their windows and the command line. Each writes the kit's status text
// into status line 1 and returns whether the kit's operation succeeded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kvtools/feedback.h"
#include "kvtools/zip_kit.h"

namespace vorn::kvtools::zip {

// Marks the entries named in `names` and clears the others.
void markOnly(std::vector<Entry>& entries, const std::vector<std::string>& names);

// "5. &Create": asks before replacing an existing archive, then creates it from the files of
// `baseDir` matching `masks`.
bool createStep(Kit&, Feedback&, std::string_view archive, const fs::path& baseDir, std::string_view masks,
                bool recurse);
// "5. &Add": the archive must exist.
bool addStep(Kit&, Feedback&, std::string_view archive, const std::vector<SourceFile>& files, bool refresh);
// "4. &Copy": the same archive as sender and receiver is refused before anything is copied.
bool copyStep(Kit&, Feedback&, std::string_view from, std::string_view to, const std::vector<Entry>& entries,
              bool refresh);

}  // namespace vorn::kvtools::zip
