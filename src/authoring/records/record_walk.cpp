/*
 * Runs a per-record work function over a keyed file in key order, a batch at a time, while a
 * progress window shows how far it has got. One record is kept read ahead in the buffer: the
 * constructor reads the first, and tick hands that record to the work before reading the next.
 */
#include "authoring/records/record_walk.h"

#include "ui/ui.h"
#include "ui/form_model.h"
#include "store/messages.h"
#include "store/project_layouts.h"

#include <algorithm>

namespace vorn::authoring {

using store::Error;

RecordWalk::RecordWalk(store::KeyedFile& file, Work work) : file_(file), work_(std::move(work)) {
    // A failed count leaves 0, which keeps the percentage at 0% instead of dividing by zero.
    if (file_.count(count_) != Error::None) count_ = 0;
    file_.set(store::msf::BY_FNAME);
    readNext();
}

void RecordWalk::readNext() {
    const Error error = file_.next();
    if (error == Error::None) {
        ++read_;
        return;
    }
    ended_ = true;
    // Running off the end is the normal finish and stays silent; any other read error is shown.
    if (error != Error::RecordNotFound)
        ui::host().message(store::messages::recordRetrievalError(store::describe(error), file_.label()));
}

bool RecordWalk::tick() {
    for (int i = 0; i < kRecordsPerTick && !ended_; ++i) {
        // A false from the work ends the walk without counting that record as handled.
        if (!work_(file_)) {
            ended_ = true;
            break;
        }
        ++handled_;
        readNext();
    }
    return !ended_;
}

std::string RecordWalk::percentLine() const {
    // read_ includes the record waiting in the buffer; for example, 51 read of 200 gives 5100 ÷
    // 200 = 25%.
    const std::int64_t percent = count_ > 0 ? std::min<std::int64_t>(100, read_ * 100 / count_) : 0;
    return std::to_string(percent) + "% Completed";
}

void runRecordWalk(store::KeyedFile& file, std::string_view description, RecordWalk::Work work) {
    ui::ProgressRequest request;
    request.id = "Processing Records";
    request.title = "Processing Records";
    request.items = {ui::labelItem("description", std::string(description)), ui::labelItem("percent", "0% Completed")};
    std::unique_ptr<ui::Progress> progress = ui::host().progress(std::move(request));
    RecordWalk walk(file, std::move(work));
    std::string shown = "0% Completed";
    while (!walk.ended() && !progress->pump()) {
        walk.tick();
        // The status line is rewritten only when the percentage text changes.
        if (walk.percentLine() != shown) {
            shown = walk.percentLine();
            progress->setStatus("percent", shown);
        }
    }
    // A Cancel leaves the last percentage showing; only a finished walk says Process Completed.
    if (walk.ended()) progress->setStatus("percent", "Process Completed");
}

}  // namespace vorn::authoring
