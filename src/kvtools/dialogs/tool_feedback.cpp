/*
 * Sends status, gauge and pump calls to the attached progress, dropping them when none is
 * attached; boxes always go to the host.
 */
#include "kvtools/dialogs/tool_feedback.h"

namespace vorn::kvtools::dialogs {

void ToolFeedback::status(int line, std::string_view text) {
    if (progress_) progress_->setStatus(line == 2 ? kSecondStatusLine : kStatusLine, text);
}

ui::Answer ToolFeedback::message(const ui::Message& message) { return ui::host().message(message); }

void ToolFeedback::gauge(int percent) {
    if (progress_) progress_->setGauge(kGauge, percent);
}

void ToolFeedback::pump() {
    if (progress_) progress_->pump();
}

}  // namespace vorn::kvtools::dialogs
