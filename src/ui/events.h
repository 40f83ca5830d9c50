// What every dialog host writes to the transcript, the limit on answers taken by default,
// and the end of a run whose script does not fit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace vorn::ui {

enum class AnsweredBy { Script, Default };

void recordMessage(const Message&, Answer answer, AnsweredBy);
void recordFile(const FileRequest&, const std::optional<std::string>& answer);
// The dialog as it closed: its field values keyed as in the answer script, and the button.
void recordDialog(const Dialog&);
void recordStatus(std::string_view dialog, std::string_view item, std::string_view text);

// Records a "script-error" event and ends the program with exit status 3. `line` is the
// number of the answer line that did not fit (none when defaults ran out).
[[noreturn]] void scriptError(std::optional<long> line, std::string_view reason);

// The number of interactions one run may answer by default before it is a script error,
// so that a Retry loop answered by defaults cannot run forever.
inline constexpr int kMaxDefaultAnswers = 100;

class DefaultAnswers {
public:
    // Counts one interaction answered by default; the one past the limit ends the run.
    void take();
    // Answers a dialog by default: its default button (else its cancel button) is pressed.
    // Returns whether that closed the dialog.
    bool pressDefault(Dialog& dialog);

private:
    int taken_ = 0;
};

}  // namespace vorn::ui
