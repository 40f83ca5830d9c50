/*
 * Turns each interaction into a transcript event and ends runs whose script does not fit. The
 * record functions return at once when the transcript is off. scriptError records without that
 * check, writes a note to stderr and ends with status 3. DefaultAnswers counts interactions
 * answered without input and presses a dialog's fallback button found by defaultButtonOf.
 */
#include "ui/events.h"

#include <cstdio>

#include "ui/program.h"
#include "ui/transcript.h"
#include "ui/answers.h"

namespace vorn::ui {

namespace {

// An item's name in the transcript: its key, else its record field, else its label as shown.
std::string transcriptKey(const DialogItem& item) {
    // Labels keep their case; only '&' and trailing ':', '*' and spaces are removed, so "&Name: *"
    // gives "Name".
    if (!item.key.empty()) return item.key;
    if (!item.field.empty()) return item.field;
    std::string label;
    for (char c : item.label)
        if (c != '&') label += c;
    while (!label.empty() && (label.back() == ':' || label.back() == '*' || label.back() == ' ')) label.pop_back();
    return label;
}

bool holdsValue(const DialogItem& item) {
    using K = DialogItem::Kind;
    // Gauges are left out of the transcript, though describe shows their value.
    return item.kind != K::Label && item.kind != K::Button && item.kind != K::Gauge;
}

}  // namespace

void recordMessage(const Message& message, Answer answer, AnsweredBy by) {
    if (!transcript::enabled()) return;
    transcript::record("message", {{"caption", message.caption},
                                   {"text", message.text},
                                   {"buttons", toString(message.buttons)},
                                   {"icon", toString(message.icon)},
                                   {"default", toString(defaultAnswerOf(message))},
                                   {"answer", toString(answer)},
                                   {"by", by == AnsweredBy::Script ? "script" : "default"}});
}

void recordFile(const FileRequest& request, const std::optional<std::string>& answer) {
    if (!transcript::enabled()) return;
    nlohmann::ordered_json members = {{"title", request.title}, {"filter", request.filter}};
    // A cancelled request records null as the answer.
    members["answer"] = answer ? nlohmann::ordered_json(*answer) : nlohmann::ordered_json();
    transcript::record("file", std::move(members));
}

void recordDialog(const Dialog& dialog) {
    if (!transcript::enabled()) return;
    auto fields = nlohmann::ordered_json::object();
    for (const DialogItem& item : dialog.items())
        if (holdsValue(item)) fields[transcriptKey(item)] = item.value;
    transcript::record(
        "dialog",
        {{"id", dialog.id()}, {"title", dialog.title()}, {"fields", std::move(fields)}, {"pressed", dialog.pressed()}});
}

void recordStatus(std::string_view dialog, std::string_view item, std::string_view text) {
    if (!transcript::enabled()) return;
    transcript::record("status", {{"dialog", dialog}, {"item", item}, {"text", text}});
}

void scriptError(std::optional<long> line, std::string_view reason) {
    nlohmann::ordered_json members;
    // Without a line number, null is recorded and the stderr note names no line.
    members["line"] = line ? nlohmann::ordered_json(*line) : nlohmann::ordered_json();
    members["reason"] = reason;
    transcript::record("script-error", std::move(members));
    std::string note = "script error";
    if (line) note += " at answer line " + std::to_string(*line);
    note += ": " + std::string(reason) + "\n";
    std::fputs(note.c_str(), stderr);
    endProgram(3);
}

void DefaultAnswers::take() {
    // Counted before comparing: the first 100 defaults pass and the 101st ends the run.
    if (++taken_ > kMaxDefaultAnswers)
        scriptError(std::nullopt,
                    "more than " + std::to_string(kMaxDefaultAnswers) + " interactions answered by default");
}

bool DefaultAnswers::pressDefault(Dialog& dialog) {
    // The default is counted before a button is looked for. A dialog with no usable button ends
    // the run through scriptError, which does not return, so the button is never null when
    // pressed.
    take();
    const std::vector<DialogItem> items = dialog.items();
    const DialogItem* button = defaultButtonOf(items);
    if (!button) scriptError(std::nullopt, "dialog \"" + dialog.id() + "\" has no default button");
    return dialog.press(button->key) == Dialog::Reaction::Close;
}

}  // namespace vorn::ui
