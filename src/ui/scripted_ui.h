// The scripted dialog host: answers from the scene's answer script (VORN_ANSWERS), every
// interaction written to the transcript (VORN_TRANSCRIPT).
#pragma once

#include <filesystem>

#include "ui/answer_file.h"
#include "ui/ui.h"
#include "ui/events.h"

namespace vorn::ui {

class ScriptedUi : public Ui {
public:
    explicit ScriptedUi(std::filesystem::path answers);

    Answer message(const Message&) override;
    std::optional<std::string> chooseFile(const FileRequest&) override;
    void run(Dialog&) override;
    std::unique_ptr<Progress> progress(ProgressRequest) override;

private:
    AnswerFile answers_;
    DefaultAnswers defaults_;
};

}  // namespace vorn::ui
