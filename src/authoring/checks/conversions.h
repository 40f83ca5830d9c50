// The two conversions of the "&Check and convert" menu over every source file of the
// current project: from the 16-bit kit (the Win32 long name of each file filled in) and from
// long to short names (no disk name longer than 8.3, no file installed under a long name).
#pragma once

#include "authoring/workspace.h"
#include "store/record.h"

namespace vorn::authoring {

// MSF:LONGFILENAME becomes the long name of the file MSF:FPATH\MSF:FNAME names, or
// MSF:FNAME when there is none.
void fillLongFileName(store::Record& sourceFile);
// A disk name longer than 12 characters becomes MSF:FNAME; MSF:LFNSUP becomes 0.
void shortenNames(store::Record& sourceFile);

// Each runs in the "Processing Records" window and puts every record back; a failing
// put-back is shown ("Process PUT Error") and stops the walk. False after "OOPS!" (no
// project selected) or when a put-back failed.
bool convertFrom16(Workspace&);
bool convertLongToShort(Workspace&);

}  // namespace vorn::authoring
