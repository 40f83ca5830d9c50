// What putting one file onto a diskette came to. The values are the disk builder's result
// codes; the SZDD coder and the diskette images answer with them too.
#pragma once

namespace vorn::diskbuilder {

enum class DiskFileResult : int {
    SourceUnusable = 1,  // missing, unreadable, or a line whose instruction is neither Copy nor Compress
    CannotCreate = 2,    // the destination cannot be created
    WriteFailed = 3,     // the copy failed or left an empty file: a full diskette
    Done = 4,
};

}  // namespace vorn::diskbuilder
