// MIME base64 bodies: one file wrapped with a two-line header, and text files holding
// several base64 sections, each written to its own file.
#pragma once

#include <string_view>

#include "kvtools/feedback.h"

namespace vorn::kvtools::mime {

// Stands in for a section whose output is the decoded file itself until the end of the run.
inline constexpr std::string_view kTemporaryFile = "$$$$$$$$.$$$";

// Writes the header and the base64 lines of `source` into `output`. True when done.
bool mimeEncode(std::string_view source, std::string_view output, Feedback&);

// Writes each base64 section of `decodedFile` to a file: the name in the section's header
// (its base name), except that the first section goes to `outputName` when
// `useSectionNames` is clear. True when every section was decoded completely.
bool mimeDecode(std::string_view decodedFile, std::string_view outputName, bool useSectionNames, Feedback&);

}  // namespace vorn::kvtools::mime
