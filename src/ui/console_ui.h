// The console dialog host: messages on stderr, answers typed at the terminal in the answer
// language; without a terminal every interaction takes its default.
#pragma once

#include <cstdio>
#include <istream>

#include "ui/ui.h"
#include "ui/events.h"

namespace vorn::ui {

class ConsoleUi : public Ui {
public:
    // `input` is read only when `interactive`; `output` receives messages and prompts.
    ConsoleUi(std::istream& input, std::FILE* output, bool interactive);
    // Standard input when it is a terminal; standard error.
    ConsoleUi();

    Answer message(const Message&) override;
    std::optional<std::string> chooseFile(const FileRequest&) override;
    void run(Dialog&) override;
    std::unique_ptr<Progress> progress(ProgressRequest) override;
    void beep() override;

private:
    // A line typed after `prompt`; nothing at the end of input or without a terminal.
    std::optional<std::string> ask(const std::string& prompt);
    void print(std::string_view programText);

    std::istream& input_;
    std::FILE* output_;
    bool interactive_;
    DefaultAnswers defaults_;
};

}  // namespace vorn::ui
