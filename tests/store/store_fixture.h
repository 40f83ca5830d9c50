// Shared by the store's tests: a private directory for the files, a dialog host that
// records every message and answers from a queue, and a source-file record maker.
#pragma once

#include "ui/ui.h"
#include "store/keyed_file.h"
#include "store/project_layouts.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn::store::testing {

class RecordingUi : public ui::Ui {
public:
    std::vector<ui::Message> messages;
    std::deque<ui::Answer> answers;  // then each box's default

    ui::Answer message(const ui::Message& message) override {
        messages.push_back(message);
        if (!answers.empty()) {
            const ui::Answer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return message.defaultAnswer.value_or(ui::Answer::Ok);
    }
    std::optional<std::string> chooseFile(const ui::FileRequest&) override { return {}; }
    void run(ui::Dialog&) override {}
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest) override { return {}; }
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto host = std::make_unique<RecordingUi>();
        ui_ = host.get();
        ui::setUi(std::move(host));
    }
    std::filesystem::path file(std::string_view name) const { return dir_ / name; }
    RecordingUi& ui() { return *ui_; }

    // Creates and opens a keyed file in the test's directory.
    static void createAndOpen(KeyedFile& file) {
        ASSERT_EQ(file.create(), Error::None);
        ASSERT_EQ(file.open(), Error::None);
    }

    // Adds a source file on diskette `disk` and target path `destination`.
    static Error addSource(KeyedFile& sources, std::string_view path, std::string_view name, int disk = 1,
                           int destination = 1) {
        sources.clear();
        sources.record().setText(msf::FPATH, path);
        sources.record().setText(msf::FNAME, name);
        sources.record().setNumber(msf::FDISK, disk);
        sources.record().setNumber(msf::FDSET, destination);
        sources.record().setText(msf::FTYTPE, "Component");
        return sources.add();
    }

private:
    test_support::TemporaryFolder dir_{"vorn-store"};
    RecordingUi* ui_ = nullptr;
};

}  // namespace vorn::store::testing
