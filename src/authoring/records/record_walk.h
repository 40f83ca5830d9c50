// The batch walk of the "&Check and convert" commands: every source file of the current
// project in MSF:BY_FNAME order, 25 records per tick of the "Processing Records" window,
// with its percentage line and Cancel.
#pragma once

#include "store/keyed_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vorn::authoring {

class RecordWalk {
public:
    static constexpr int kRecordsPerTick = 25;

    // The command's work on the record in the file's buffer; false stops the walk.
    using Work = std::function<bool(store::KeyedFile&)>;

    // The file must be open. Counts its records and reads the first.
    RecordWalk(store::KeyedFile&, Work);

    // Handles up to 25 records; false once the walk has ended (end of file, the work
    // stopped it, or a read error shown with the record-retrieval message).
    bool tick();
    bool ended() const { return ended_; }
    std::int64_t handled() const { return handled_; }
    // The percentage line: records read × 100 ÷ the record count, at most 100.
    std::string percentLine() const;

private:
    void readNext();

    store::KeyedFile& file_;
    Work work_;
    std::int64_t count_ = 0;
    std::int64_t read_ = 0;
    std::int64_t handled_ = 0;
    bool ended_ = false;
};

// Runs a walk in the "Processing Records" window with `description` as its first line, until
// the walk ends or Cancel stops it; the records handled so far stay handled.
void runRecordWalk(store::KeyedFile&, std::string_view description, RecordWalk::Work);

}  // namespace vorn::authoring
