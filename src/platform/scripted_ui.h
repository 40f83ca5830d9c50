// The scripted dialog host: answers from the scene's answer script (VORN_ANSWERS), every
// interaction written to the transcript (VORN_TRANSCRIPT).
#pragma once

#include <filesystem>

#include "platform/scripted_answer_file.h"
#include "platform/ui.h"
#include "platform/ui_events.h"

namespace vorn::platform {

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

}  // namespace vorn::platform
