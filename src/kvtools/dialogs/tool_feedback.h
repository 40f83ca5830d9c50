// The feedback of a tool dialog's operation: status lines 1 and 2 and the gauge are items of
// the dialog, moved through the progress of the running operation.
#pragma once

#include <string>

#include "kvtools/feedback.h"

namespace vorn::kvtools::dialogs {

// The item keys every tool dialog gives its status lines and gauge.
inline constexpr const char* kStatusLine = "status";
inline constexpr const char* kSecondStatusLine = "status2";
inline constexpr const char* kGauge = "gauge";

class ToolFeedback : public Feedback {
public:
    // Status texts go to `progress` while it is attached; boxes to the dialog host.
    void attach(ui::Progress* progress) { progress_ = progress; }

    void status(int line, std::string_view text) override;
    ui::Answer message(const ui::Message&) override;
    void gauge(int percent) override;
    void pump() override;

private:
    ui::Progress* progress_ = nullptr;
};

}  // namespace vorn::kvtools::dialogs
