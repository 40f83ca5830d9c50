/*
 * Checks the answer language: how parseInstruction reads each kind of script line or refuses it,
 * how findItem matches dialog items, which answer a message box takes by default, and how a
 * FormModel keeps its values and reacts to presses and to script lines.
 */
#include "ui/answers.h"

#include <gtest/gtest.h>

#include "ui/form_model.h"

namespace vorn::ui {
namespace {

using K = Instruction::Kind;

// item and value are empty for kinds that carry none.
struct ParseCase {
    const char* line;
    K kind;
    const char* item;
    const char* value;
};

// set splits at the first '=' unless the item is quoted; it keeps the value's spaces and any '#',
// and skips a space after the closing quote. Answer words ignore case and surrounding spaces, and
// file trims only the ends of its path.
const ParseCase kLines[] = {
    {"Yes", K::Answer, "", ""},
    {"  retry  ", K::Answer, "", ""},
    {"Cancel", K::Cancel, "", ""},
    {"set 101=My App", K::Set, "101", "My App"},
    {"set PRJ:PRJNAME= padded  ", K::Set, "PRJ:PRJNAME", " padded  "},
    {"set \"Files=\"=30", K::Set, "Files=", "30"},
    {"set \"Files=\" =a=b", K::Set, "Files=", "a=b"},
    {"set Name=", K::Set, "Name", ""},
    {"set x=# not a comment", K::Set, "x", "# not a comment"},
    {"press &OK", K::Press, "&OK", ""},
    {"press \"A=B\"", K::Press, "A=B", ""},
    {"file C:\\My Files\\a.txt ", K::File, "", "C:\\My Files\\a.txt"},
    {"wait 12", K::Wait, "", ""},
};

TEST(AnswerLanguage, ParsesEachInstruction) {
    for (const auto& c : kLines) {
        SCOPED_TRACE(c.line);
        auto result = parseInstruction(c.line);
        // The string alternative holds the reason a line was refused, and it is printed when
        // parsing fails.
        ASSERT_TRUE(std::holds_alternative<Instruction>(result)) << std::get<std::string>(result);
        const auto& in = std::get<Instruction>(result);
        EXPECT_EQ(in.kind, c.kind);
        EXPECT_EQ(in.item, c.item);
        EXPECT_EQ(in.value, c.value);
    }
    EXPECT_EQ(std::get<Instruction>(parseInstruction("wait 12")).count, 12);
    EXPECT_EQ(std::get<Instruction>(parseInstruction("ignore")).answer, Answer::Ignore);
}

TEST(AnswerLanguage, RefusesLinesThatAreNoInstruction) {
    // Refused here: extra words after an answer, set without '=' or without an item, an unclosed
    // quote, a missing argument, a wait that is negative or not all digits, and unknown words.
    for (const char* line : {"Yes please", "set 101", "set =x", "set \"open=1", "press", "file", "wait", "wait -1",
                             "wait 2x", "maybe", "Okay"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(std::holds_alternative<std::string>(parseInstruction(line)));
    }
    EXPECT_TRUE(isIgnorable("   # comment"));
    EXPECT_TRUE(isIgnorable(" \t"));
    // A '#' starts a comment only as the first non-blank character of a line.
    EXPECT_FALSE(isIgnorable("Yes # no comment"));
}

TEST(AnswerLanguage, ItemsMatchByKeyFieldOrLabel) {
    std::vector<DialogItem> items = {
        editItem("101", "Program &Name:"),
        checkItem("CHK", "Include &Subdirectories *"),
        buttonItem("1", "&Name"),  // same label as the edit: a press finds the button
        defaultButtonItem("2", "O&K"),
    };
    items[0].field = "PRJ:PRJNAME";
    // An item matches by key or by field, regardless of case, or by its label with '&', trailing
    // ':' or '*', case and outer spaces ignored.
    EXPECT_EQ(findItem(items, "101", false), &items[0]);
    EXPECT_EQ(findItem(items, "prj:prjname", false), &items[0]);
    EXPECT_EQ(findItem(items, " program name ", false), &items[0]);
    EXPECT_EQ(findItem(items, "PROGRAM NAME:", false), &items[0]);
    EXPECT_EQ(findItem(items, "include subdirectories", false), &items[1]);
    EXPECT_EQ(findItem(items, "chk", false), &items[1]);
    // The last argument limits the search to buttons, so Name finds the button rather than the
    // edit that has the same label.
    EXPECT_EQ(findItem(items, "Name", true), &items[2]);
    EXPECT_EQ(findItem(items, "ok", true), &items[3]);
    EXPECT_EQ(findItem(items, "Cancel", true), nullptr);
    EXPECT_EQ(normalizeLabel(" 3. File &Mask*: "), "3. file mask");
}

TEST(AnswerLanguage, ABoxOffersItsButtonsAndDefault) {
    EXPECT_EQ(defaultAnswerOf({"", "", Buttons::YesNoCancel, Icon::None, Answer::No}), Answer::No);
    EXPECT_EQ(defaultAnswerOf({"", "", Buttons::YesNo, Icon::None, {}}), Answer::Yes);
    // A default the box does not offer falls back to its first button.
    EXPECT_EQ(defaultAnswerOf({"", "", Buttons::RetryCancel, Icon::None, Answer::Ok}), Answer::Retry);
}

// A form with a radio group of two, a two-character edit, a list of two entries, a default OK and
// an Apply button whose presses are counted.
class Options : public FormModel {
public:
    Options() : FormModel("OPT", "Options") {
        add(radioItem("10", "&Copy", "how", true));
        add(radioItem("11", "Co&mpress", "how"));
        add(editItem("12", "Disk", "1", 2));
        add(listItem("13", "Target", {"DOS", "WIN32"}, "DOS"));
        add(defaultButtonItem("1", "OK"));
        add(buttonItem("3", "&Apply"));
    }
    int applied = 0;

protected:
    // Returning false refuses the new value; only the value 0 for item 12 is refused.
    bool onSet(DialogItem& item) override { return item.key != "12" || item.value != "0"; }
    Reaction onPress(const DialogItem& item) override {
        if (item.key == "3") ++applied;
        return FormModel::onPress(item);
    }
};

TEST(FormModel, KeepsOneRadioOnRefusesValuesAndClosesOnItsDefault) {
    Options form;
    EXPECT_TRUE(form.set("11", "on"));
    EXPECT_FALSE(form.isOn("10"));
    EXPECT_TRUE(form.isOn("11"));
    // Item 12 is two characters wide, so 123 is taken as 12.
    EXPECT_TRUE(form.set("12", "123"));
    EXPECT_EQ(form.value("12"), "12");
    EXPECT_FALSE(form.set("12", "0"));  // refused by the handler: the old value stays
    EXPECT_EQ(form.value("12"), "12");
    EXPECT_FALSE(form.set("13", "OS2"));
    EXPECT_FALSE(form.set("10", "yes"));
    EXPECT_FALSE(form.set("1", "on"));
    // Apply runs its handler and stays open without being recorded as pressed; only the default
    // button closes the form and sets pressed().
    EXPECT_EQ(form.press("3"), Dialog::Reaction::Stay);
    EXPECT_EQ(form.applied, 1);
    EXPECT_EQ(form.pressed(), "");
    EXPECT_EQ(form.press("1"), Dialog::Reaction::Close);
    EXPECT_EQ(form.pressed(), "1");
}

TEST(FormModel, AScriptLineOnADisabledItemDoesNotFit) {
    Options form;
    bool closed = false;
    Instruction press;
    press.kind = Instruction::Kind::Press;
    press.item = "apply";
    // nullopt means the line fitted: the label &Apply matches apply, and the handler ran once.
    EXPECT_EQ(applyToDialog(form, press, closed), std::nullopt);
    EXPECT_EQ(form.applied, 1);
    struct Disabled : Options {
        Disabled() { item("3")->enabled = false; }
    } disabled;
    // On the disabled item a result comes back and the handler is never reached.
    EXPECT_NE(applyToDialog(disabled, press, closed), std::nullopt);
    EXPECT_EQ(disabled.applied, 0);
}

}  // namespace
}  // namespace vorn::ui
