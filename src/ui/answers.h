// The answer language shared by the scripted host (lines of VORN_ANSWERS) and the console
// host (lines typed at the terminal), and the rules that decide whether an answer fits the
// interaction in front of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/ui.h"

namespace vorn::ui {

struct Instruction {
    enum class Kind { Answer, Set, Press, File, Cancel, Wait };
    Kind kind = Kind::Answer;
    Answer answer = Answer::Ok;  // Answer; Cancel also answers a box with Cancel
    std::string item;            // Set, Press
    std::string value;           // Set: the rest of the line as written; File: the path
    long count = 0;              // Wait
};

// One line of the answer language (without its line break), or the reason it is not one.
// Blank lines and comments are not instructions: callers skip them (isIgnorable).
std::variant<Instruction, std::string> parseInstruction(std::string_view line);
bool isIgnorable(std::string_view line);

// A label or button text as items are matched: '&' removed, trailing ':' and '*' and
// surrounding blanks removed, lower case.
std::string normalizeLabel(std::string_view label);
// The item a name designates: its key, else its record field, else its label (normalised),
// each compared without regard to case. Items of the wanted kinds win over others.
const DialogItem* findItem(const std::vector<DialogItem>& items, std::string_view name, bool forPress);

// The buttons a box offers, in order; its effective default.
std::vector<Answer> answersOf(Buttons);
Answer defaultAnswerOf(const Message&);

// Applies a set or press to an open dialog. Empty when it fitted; else the reason.
// `closed` tells whether a press closed the dialog.
std::optional<std::string> applyToDialog(Dialog&, const Instruction&, bool& closed);
// The button a dialog takes by default: its enabled default button, else its cancel button.
const DialogItem* defaultButtonOf(const std::vector<DialogItem>& items);

}  // namespace vorn::ui
