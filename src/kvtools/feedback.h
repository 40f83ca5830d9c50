// Where a tool operation reports to: the status line(s) of its dialog (stdout on the command
// line), its message boxes, its progress gauge, and the pending user input it lets through.
#pragma once

#include <string_view>

#include "ui/ui.h"

namespace vorn::kvtools {

class Feedback {
public:
    virtual ~Feedback() = default;
    // Replaces the text of status line 1 or 2.
    virtual void status(int line, std::string_view text) = 0;
    virtual ui::Answer message(const ui::Message&) = 0;
    // The progress gauge, in percent.
    virtual void gauge(int /*percent*/) {}
    // Lets pending user input through between units of work (an Abort press lands here).
    virtual void pump() {}
};

}  // namespace vorn::kvtools
