/*
 * Answers dialogs from the answer file line by line and records each result in the transcript.
 * message, chooseFile and run take the next line whatever it is and report it through scriptError
 * when it does not fit the interaction. Once the file has no lines left, they fall back to the
 * defaults held in DefaultAnswers. Progress dialogs read the same AnswerFile, but their pump takes
 * only wait and cancel-press lines and leaves any other line for the next interaction.
 */
#include "ui/scripted_ui.h"

#include <algorithm>

#include "ui/answers.h"

namespace vorn::ui {

namespace {

// The filter that accepts any line; a progress pump passes a narrower one.
bool takeAll(const AnswerFile::Line&) { return true; }

// The instruction on a line, or the end of the run.
Instruction parsed(const AnswerFile::Line& line) {
    auto result = parseInstruction(line.text);
    if (auto* why = std::get_if<std::string>(&result)) scriptError(line.number, line.text + ": " + *why);
    return std::get<Instruction>(result);
}

[[noreturn]] void misfit(const AnswerFile::Line& line, std::string_view interaction) {
    scriptError(line.number, line.text + ": does not fit " + std::string(interaction));
}

class ScriptedProgress : public Progress {
public:
    ScriptedProgress(AnswerFile& answers, ProgressRequest request) : answers_(answers), request_(std::move(request)) {}

    void setStatus(std::string_view item, std::string_view text) override { recordStatus(request_.id, item, text); }

    bool pump() override {
        for (;;) {
            // Once a cancel is confirmed, every pump reports it without reading further lines.
            if (cancelDisabled_) return true;
            // A Wait with count 3 makes this pump and the next two return false; the fourth pump
            // reads the script again.
            if (waiting_ > 0) {
                --waiting_;
                return false;
            }
            enum class Got { Nothing, Wait, Cancel } got = Got::Nothing;
            answers_.next([&](const AnswerFile::Line& line) {
                auto result = parseInstruction(line.text);
                auto* in = std::get_if<Instruction>(&result);
                // An unparsable line is left in place, so the interaction that takes it next
                // reports it.
                if (!in) return false;
                if (in->kind == Instruction::Kind::Wait) {
                    waiting_ = in->count;
                    got = Got::Wait;
                    return true;
                }
                if (in->kind == Instruction::Kind::Press && namesCancel(in->item)) {
                    got = Got::Cancel;
                    return true;
                }
                return false;  // for whoever asks next
            });
            // No wait or cancel line is at the head of the script, so the work runs on.
            if (got == Got::Nothing) return false;
            if (got == Got::Cancel) {
                // Outside the script's lock: the handler's question takes the next line.
                if (request_.onCancel)
                    request_.onCancel(*this);
                else
                    disableCancel();
                // True only if the handler, or the default without one, disabled Cancel; a handler
                // that declines leaves the work running.
                return cancelDisabled_;
            }
        }
    }

    void disableCancel() override { cancelDisabled_ = true; }
    bool cancelDisabled() const override { return cancelDisabled_; }

private:
    // Matches a Press line's item against the cancel button: first by normalized label; within a
    // dialog, by both names resolving to one item; otherwise a plain cancel, or a status item
    // flagged isCancel.
    bool namesCancel(std::string_view name) const {
        std::string wanted = normalizeLabel(name);
        if (wanted == normalizeLabel(request_.cancelLabel)) return true;
        if (request_.within) {
            // The button is one of the open dialog's: by its key or label.
            auto items = request_.within->items();
            const DialogItem* named = findItem(items, name, true);
            // Both names must lead to the same item, so the button's key and its label both match.
            return named && named == findItem(items, request_.cancelLabel, true);
        }
        if (wanted == "cancel") return true;  // "~Cancel" and the like
        const DialogItem* item = findItem(request_.items, name, true);
        return item && item->isCancel;
    }

    AnswerFile& answers_;
    ProgressRequest request_;
    long waiting_ = 0;
    bool cancelDisabled_ = false;
};

}  // namespace

ScriptedUi::ScriptedUi(std::filesystem::path answers) : answers_(std::move(answers)) {}

Answer ScriptedUi::message(const Message& message) {
    auto line = answers_.next(takeAll);
    if (!line) {
        // defaults_ is told a default was taken, and the box's default answer is recorded as given
        // by default.
        defaults_.take();
        Answer answer = defaultAnswerOf(message);
        recordMessage(message, answer, AnsweredBy::Default);
        return answer;
    }
    Instruction in = parsed(*line);
    auto offered = answersOf(message.buttons);
    bool isAnswer = in.kind == Instruction::Kind::Answer || in.kind == Instruction::Kind::Cancel;
    // The line must be an answer or cancel instruction naming one of the buttons the box offers;
    // anything else is a misfit.
    if (!isAnswer || std::find(offered.begin(), offered.end(), in.answer) == offered.end())
        misfit(*line, "the message box \"" + message.caption + "\" (" + std::string(toString(message.buttons)) + ")");
    recordMessage(message, in.answer, AnsweredBy::Script);
    return in.answer;
}

std::optional<std::string> ScriptedUi::chooseFile(const FileRequest& request) {
    auto line = answers_.next(takeAll);
    std::optional<std::string> answer;
    if (!line) {
        defaults_.take();
    } else {
        Instruction in = parsed(*line);
        // A Cancel line yields nothing, as does an exhausted script; any other kind is a misfit.
        if (in.kind == Instruction::Kind::File)
            answer = in.value;
        else if (in.kind != Instruction::Kind::Cancel)
            misfit(*line, "the file chooser \"" + request.title + "\"");
    }
    recordFile(request, answer);
    return answer;
}

// Applies one line per pass until the dialog closes; with no lines left, defaults_ presses the
// default button on each pass instead.
void ScriptedUi::run(Dialog& dialog) {
    for (;;) {
        bool closed = false;
        if (auto line = answers_.next(takeAll)) {
            if (auto why = applyToDialog(dialog, parsed(*line), closed))
                scriptError(line->number, line->text + ": " + *why);
        } else {
            closed = defaults_.pressDefault(dialog);
        }
        if (closed) {
            recordDialog(dialog);
            return;
        }
    }
}

std::unique_ptr<Progress> ScriptedUi::progress(ProgressRequest request) {
    // The progress reads the same answer file, so its wait and cancel lines interleave with the
    // other interactions in script order.
    return std::make_unique<ScriptedProgress>(answers_, std::move(request));
}

}  // namespace vorn::ui
