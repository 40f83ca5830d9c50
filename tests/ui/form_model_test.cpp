/*
 * Checks FormModel rules. Spin boxes take only digits, up to their width. Controls added after
 * setPage go on that page while buttons stay off the pages. A help button opens its topic through
 * the installed host without reaching onPress.
 */
#include "ui/form_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn::ui {
namespace {

// A host that notes the help topics and printed pages it is asked for.
class NotingUi : public Ui {
public:
    Answer message(const Message&) override { return Answer::Ok; }
    std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }
    void run(Dialog&) override {}
    std::unique_ptr<Progress> progress(ProgressRequest) override { return nullptr; }
    void showHelp(std::string_view topic) override { topics->emplace_back(topic); }

    // Shared, so the test can still read the topics after ownership of the host moves into setUi.
    std::shared_ptr<std::vector<std::string>> topics = std::make_shared<std::vector<std::string>>();
};

class Counting : public FormModel {
public:
    Counting() : FormModel("C", "Counting") {
        add(spinItem("files", "Files=", "30", 3));
        // Controls added from here on go on the Options page.
        setPage("Options");
        add(editItem("name", "Name:"));
        addHelpButton("help", "&Help", "Counting Help");
        add(defaultButtonItem("ok", "OK"));
    }
    int presses = 0;

protected:
    Reaction onPress(const DialogItem& item) override {
        ++presses;
        return FormModel::onPress(item);
    }
};

TEST(FormModel, ASpinBoxTakesDigitsUpToItsWidthOnly) {
    Counting form;
    struct Case {
        const char* typed;
        bool taken;
        const char* value;
    };
    for (const Case& c : {Case{"45", true, "45"}, Case{"1234", true, "123"}, Case{"", true, ""},
                          Case{"4a", false, "30"}, Case{"-1", false, "30"}}) {
        SCOPED_TRACE(c.typed);
        // Resets the value so that each case starts from 30.
        form.set("files", "30");
        EXPECT_EQ(form.set("files", c.typed), c.taken);
        EXPECT_EQ(form.value("files"), c.value);
    }
}

TEST(FormModel, ControlsGoOnTheCurrentPageAndButtonsStayOffThePages) {
    Counting form;
    std::vector<std::string> pages;
    for (const DialogItem& item : form.items()) pages.push_back(item.key + ":" + item.page);
    EXPECT_EQ(pages, (std::vector<std::string>{"files:", "name:Options", "help:", "ok:"}));
}

TEST(FormModel, HelpOpensItsTopicThroughTheHostAndNeverReachesTheModel) {
    auto host = std::make_unique<NotingUi>();
    auto topics = host->topics;
    setUi(std::move(host));
    Counting form;
    EXPECT_EQ(form.press("help"), Dialog::Reaction::Stay);
    EXPECT_EQ(form.presses, 0);
    EXPECT_EQ(form.pressed(), "");
    EXPECT_EQ(*topics, std::vector<std::string>{"Counting Help"});
    EXPECT_EQ(form.press("ok"), Dialog::Reaction::Close);
    EXPECT_EQ(form.presses, 1);
    // Removes the noting host so that later tests do not use it.
    setUi(nullptr);
}

}  // namespace
}  // namespace vorn::ui
