/*
 * Implements the Ui interface on a text stream. Every message, prompt and status line is printed
 * to output, with program text converted from Windows-1252 to UTF-8, and answers are read a line
 * at a time through ask. When input ends, or from the start without a terminal, ask yields
 * nothing, each interaction takes its default, and defaults_ counts it. Messages, file requests,
 * closed dialogs and status lines are written to the transcript through the record functions.
 */
#include "ui/console_ui.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "platform/text_encoding.h"
#include "ui/answers.h"

namespace vorn::ui {

namespace {

class ConsoleProgress : public Progress {
public:
    // Status lines are printed and recorded under the request's id; nothing else of the progress
    // is drawn.
    ConsoleProgress(std::FILE* output, ProgressRequest request) : output_(output), request_(std::move(request)) {}

    void setStatus(std::string_view item, std::string_view text) override {
        recordStatus(request_.id, item, text);
        std::fprintf(output_, "%s\n", platform::windows1252ToUtf8(text).c_str());
    }
    bool pump() override { return cancelDisabled_; }
    void disableCancel() override { cancelDisabled_ = true; }
    bool cancelDisabled() const override { return cancelDisabled_; }

private:
    std::FILE* output_;
    ProgressRequest request_;
    bool cancelDisabled_ = false;
};

// Joins the offered answers with '/' and appends the effective default in brackets and "? ", for
// example three names for YesNoCancel followed by the default.
std::string buttonsPrompt(const Message& message) {
    std::string prompt;
    for (Answer answer : answersOf(message.buttons)) {
        if (!prompt.empty()) prompt += '/';
        prompt += toString(answer);
    }
    return prompt + " [" + std::string(toString(defaultAnswerOf(message))) + "]? ";
}

std::string describe(const DialogItem& item) {
    // Names the item by key, else by record field; a value is shown for every kind but labels and
    // buttons.
    std::string line = "  " + (item.key.empty() ? item.field : item.key);
    if (!item.label.empty()) line += "  " + item.label;
    if (item.kind != DialogItem::Kind::Label && item.kind != DialogItem::Kind::Button) line += " = " + item.value;
    if (!item.entries.empty()) {
        line += "  (";
        for (size_t i = 0; i < item.entries.size(); ++i) line += (i ? ", " : "") + item.entries[i];
        line += ")";
    }
    if (!item.enabled) line += "  [disabled]";
    return line;
}

}  // namespace

ConsoleUi::ConsoleUi(std::istream& input, std::FILE* output, bool interactive)
    : input_(input), output_(output), interactive_(interactive) {}

// Interactive only when descriptor 0 is a terminal; otherwise std::cin is never read.
ConsoleUi::ConsoleUi() : ConsoleUi(std::cin, stderr, ::isatty(0) == 1) {}

void ConsoleUi::print(std::string_view programText) {
    std::fprintf(output_, "%s\n", platform::windows1252ToUtf8(programText).c_str());
    std::fflush(output_);
}

std::optional<std::string> ConsoleUi::ask(const std::string& prompt) {
    if (!interactive_) return std::nullopt;
    std::fputs(prompt.c_str(), output_);
    std::fflush(output_);
    std::string line;
    if (!std::getline(input_, line)) {
        interactive_ = false;  // input ended: defaults from here on
        return std::nullopt;
    }
    return line;
}

Answer ConsoleUi::message(const Message& message) {
    print(message.caption.empty() ? message.text : message.caption + ": " + message.text);
    auto offered = answersOf(message.buttons);
    while (auto line = ask(buttonsPrompt(message))) {
        // While interactive, a blank or comment line takes the default without counting it;
        // defaults_ counts only answers given without input.
        if (isIgnorable(*line)) break;  // Enter takes the default
        auto result = parseInstruction(*line);
        auto* in = std::get_if<Instruction>(&result);
        // Cancel is accepted like any answer word, but only when the box offers it; any other line
        // reprints the prompt.
        if (in && (in->kind == Instruction::Kind::Answer || in->kind == Instruction::Kind::Cancel) &&
            std::find(offered.begin(), offered.end(), in->answer) != offered.end()) {
            recordMessage(message, in->answer, AnsweredBy::Script);
            return in->answer;
        }
        print("Please answer " + buttonsPrompt(message));
    }
    // Reached without input either because there is no terminal or because input ended; both cases
    // count against the default limit.
    if (!interactive_) defaults_.take();
    Answer answer = defaultAnswerOf(message);
    recordMessage(message, answer, AnsweredBy::Default);
    return answer;
}

std::optional<std::string> ConsoleUi::chooseFile(const FileRequest& request) {
    std::string prompt = request.title;
    if (!request.filter.empty()) prompt += " (" + request.filter + ")";
    prompt += " - path, or Enter to cancel: ";
    std::optional<std::string> answer;
    if (auto line = ask(platform::windows1252ToUtf8(prompt))) {
        // An empty line cancels the request without counting a default; no input at all cancels
        // and counts one.
        if (!isIgnorable(*line)) answer = *line;
    } else {
        defaults_.take();
    }
    recordFile(request, answer);
    return answer;
}

void ConsoleUi::run(Dialog& dialog) {
    for (;;) {
        bool closed = false;
        // While interactive, the title and the visible items are printed again before every
        // prompt, so each change shows.
        if (interactive_) {
            print(dialog.title());
            for (const DialogItem& item : dialog.items())
                if (item.visible) print(describe(item));
        }
        if (auto line = ask("set ITEM=VALUE or press ITEM: ")) {
            if (isIgnorable(*line)) continue;
            auto result = parseInstruction(*line);
            if (auto* why = std::get_if<std::string>(&result)) {
                print(*why);
                continue;
            }
            // A line that does not parse or does not fit is reported and asked again; the dialog
            // stays open.
            if (auto why = applyToDialog(dialog, std::get<Instruction>(result), closed)) {
                print(*why);
                continue;
            }
        } else {
            // Each turn without input presses the default again and counts it, so a dialog whose
            // default never closes ends at the default limit.
            closed = defaults_.pressDefault(dialog);
        }
        if (closed) {
            recordDialog(dialog);
            return;
        }
    }
}

std::unique_ptr<Progress> ConsoleUi::progress(ProgressRequest request) {
    if (!request.title.empty()) print(request.title);
    // The title is printed once; the returned object prints only status lines.
    return std::make_unique<ConsoleProgress>(output_, std::move(request));
}

void ConsoleUi::beep() {
    std::fputc('\a', output_);
    std::fflush(output_);
}

}  // namespace vorn::ui
