// Saving a form's record with the record layer's rules: a new record checked against the
// unique keys, a change put back in a transaction with change detection, a delete with its
// retry question. Every failure is shown with the record layer's message.
#pragma once

#include "store/keyed_file.h"

namespace vorn::authoring {

enum class SaveOutcome {
    Saved,
    Stay,    // the form stays open: duplicate key, a record changed elsewhere (re-read into
             // the buffer), or the user chose to go back to the form
    Failed,  // nothing saved; the form closes
};

// Adds the buffer as a new record.
SaveOutcome addRecord(store::KeyedFile&);
// Puts the buffer back over the record last read. `redisplay`: the form shows the other
// station's record after a change detected ("Record Was Not Updated").
SaveOutcome putBackRecord(store::KeyedFile&, bool redisplay = true);
// Deletes the record last read; a failure asks whether to try again.
bool deleteRecord(store::KeyedFile&);

}  // namespace vorn::authoring
