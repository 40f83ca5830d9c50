/*
 * Parses lines of the answer language and fits them to the interaction in front of them.
 * parseInstruction lower-cases the first word and dispatches it: set, press, file and wait take
 * their own argument, the words of kAnswerWords stand alone, and anything else yields an error
 * string. applyToDialog resolves a set or press through findItem, checks the value against the
 * item's kind, then hands it to the dialog's set or press. answersOf and defaultAnswerOf settle
 * message boxes, and defaultButtonOf settles dialogs answered by default.
 */
#include "ui/answers.h"

#include <algorithm>
#include <charconv>

namespace vorn::ui {

namespace {

// Only space and tab count as blanks; trim keeps a '\r' or line break.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// ASCII only: bytes outside 'A'..'Z', including letters of Windows-1252, are left as they are.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equalNoCase(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// An ITEM of a set or press line: "quoted" (may hold '=') or bare.
std::string_view unquote(std::string_view item) {
    // Strips quotes only when both ends have one; a lone '"' or "\"A" comes back unchanged.
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') return item.substr(1, item.size() - 2);
    return item;
}

std::variant<Instruction, std::string> parseSet(std::string_view rest) {
    Instruction in;
    in.kind = Instruction::Kind::Set;
    size_t eq;
    // A quoted item may hold '=': "\"A=B\" = 5" gives item A=B and value " 5". Only blanks may
    // stand between the closing quote and '='.
    if (!rest.empty() && rest.front() == '"') {
        size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return std::string("unterminated quoted item");
        in.item = rest.substr(1, close - 1);
        eq = rest.find_first_not_of(" \t", close + 1);
        if (eq == std::string_view::npos || rest[eq] != '=') return std::string("set needs ITEM=VALUE");
    } else {
        // Unquoted, the first '=' ends the item, which is trimmed: "Name = x" gives item "Name"
        // and value " x".
        eq = rest.find('=');
        if (eq == std::string_view::npos) return std::string("set needs ITEM=VALUE");
        in.item = trim(rest.substr(0, eq));
    }
    if (in.item.empty()) return std::string("set names no item");
    // The value is kept exactly as written after '=', blanks included, and may be empty.
    in.value = rest.substr(eq + 1);
    return in;
}

// Matched against the lower-cased first word, so "YES" and "Yes" both answer Yes.
const std::pair<std::string_view, Answer> kAnswerWords[] = {
    {"yes", Answer::Yes},     {"no", Answer::No},       {"ok", Answer::Ok},         {"cancel", Answer::Cancel},
    {"retry", Answer::Retry}, {"abort", Answer::Abort}, {"ignore", Answer::Ignore},
};

}  // namespace

bool isIgnorable(std::string_view line) {
    // A line whose first non-blank character is '#' is a comment, also when indented.
    line = trim(line);
    return line.empty() || line.front() == '#';
}

std::variant<Instruction, std::string> parseInstruction(std::string_view line) {
    std::string_view text = line;
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) ++end;
    // The keyword is compared in lower case: for "  Press  OK " the word is "press" and the rest
    // is "OK ".
    std::string word = lower(text.substr(0, end));
    std::string_view rest = text.substr(end);
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);

    if (word == "set") return parseSet(rest);
    if (word == "press") {
        // Quotes around a press item are removed after trimming, so "press \"Save As\"" names Save
        // As.
        std::string_view item = unquote(trim(rest));
        if (item.empty()) return std::string("press names no item");
        Instruction in;
        in.kind = Instruction::Kind::Press;
        in.item = item;
        return in;
    }
    if (word == "file") {
        std::string_view path = trim(rest);
        if (path.empty()) return std::string("file names no path");
        Instruction in;
        in.kind = Instruction::Kind::File;
        in.value = path;
        return in;
    }
    if (word == "wait") {
        std::string_view digits = trim(rest);
        long count = -1;
        // The whole trimmed rest must be the number: "wait", "wait 3x", "wait +3" and "wait -1"
        // are all refused.
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (ec != std::errc() || ptr != digits.data() + digits.size() || count < 0)
            return std::string("wait needs a number");
        Instruction in;
        in.kind = Instruction::Kind::Wait;
        in.count = count;
        return in;
    }
    for (const auto& [name, answer] : kAnswerWords) {
        if (word != name) continue;
        // An answer word takes nothing after it; the reason repeats the word as it was typed.
        if (!trim(rest).empty()) return "unexpected text after " + std::string(text.substr(0, end));
        Instruction in;
        // Only cancel gets a kind of its own; every other answer word becomes Kind::Answer.
        in.kind = answer == Answer::Cancel ? Instruction::Kind::Cancel : Instruction::Kind::Answer;
        in.answer = answer;
        return in;
    }
    return std::string("unknown instruction");
}

std::string normalizeLabel(std::string_view label) {
    std::string out;
    // "&Name: *" becomes "Name: *". The loop below then trims blanks and drops one ':' or '*' per
    // turn, giving "Name: ", then "Name:", then "Name", which is returned as "name".
    for (char c : label)
        if (c != '&') out += c;
    std::string_view s = out;
    for (;;) {
        s = trim(s);
        if (!s.empty() && (s.back() == ':' || s.back() == '*'))
            s.remove_suffix(1);
        else
            break;
    }
    return lower(s);
}

// For press, buttons and lists are wanted; for set, any item but a button or a label.
const DialogItem* findItem(const std::vector<DialogItem>& items, std::string_view name, bool forPress) {
    auto wanted = [forPress](const DialogItem& item) {
        using K = DialogItem::Kind;
        if (forPress) return item.kind == K::Button || item.kind == K::List;
        return item.kind != K::Button && item.kind != K::Label;
    };
    const std::string label = normalizeLabel(name);
    const std::string_view bare = trim(name);
    // By key, then by record field, then by label.
    auto matches = [&](const DialogItem& item, int criterion) {
        switch (criterion) {
            // Key and field are compared with the name trimmed but otherwise as given; only labels
            // go through normalizeLabel.
            case 0: return !item.key.empty() && equalNoCase(item.key, bare);
            case 1: return !item.field.empty() && equalNoCase(item.field, bare);
            default: return !item.label.empty() && normalizeLabel(item.label) == label;
        }
    };
    // The first criterion that matches anything decides: a wanted item wins, else the first match
    // of any kind is returned. So a key match of the wrong kind beats a label match of the right
    // kind, and later criteria are tried only when nothing matched.
    for (int criterion = 0; criterion < 3; ++criterion) {
        const DialogItem* other = nullptr;
        for (const DialogItem& item : items) {
            if (!matches(item, criterion)) continue;
            if (wanted(item)) return &item;
            if (!other) other = &item;
        }
        if (other) return other;
    }
    return nullptr;
}

std::vector<Answer> answersOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return {Answer::Ok};
        case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
        case Buttons::YesNo: return {Answer::Yes, Answer::No};
        case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
        case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::Ok};
}

Answer defaultAnswerOf(const Message& message) {
    auto offered = answersOf(message.buttons);
    // A default the box does not offer is ignored: a YesNo box with default Cancel answers Yes.
    if (message.defaultAnswer && std::find(offered.begin(), offered.end(), *message.defaultAnswer) != offered.end())
        return *message.defaultAnswer;
    return offered.front();
}

std::optional<std::string> applyToDialog(Dialog& dialog, const Instruction& in, bool& closed) {
    closed = false;
    using K = DialogItem::Kind;
    auto quoted = [](std::string_view s) { return "\"" + std::string(s) + "\""; };
    std::string where = " in dialog " + quoted(dialog.id());
    if (in.kind != Instruction::Kind::Set && in.kind != Instruction::Kind::Press)
        return "does not fit the open dialog " + quoted(dialog.id()) + ": only set and press lines do";

    auto items = dialog.items();
    const DialogItem* item = findItem(items, in.item, in.kind == Instruction::Kind::Press);
    if (!item) return "no item " + quoted(in.item) + where;
    if (!item->enabled || !item->visible) return "item " + quoted(in.item) + " is disabled" + where;

    if (in.kind == Instruction::Kind::Press) {
        if (item->kind != K::Button && item->kind != K::List)
            return "item " + quoted(in.item) + " is not a button" + where;
        // A List may be pressed as well as a Button; closed is true only when the dialog answers
        // Close.
        closed = dialog.press(item->key) == Dialog::Reaction::Close;
        return std::nullopt;
    }

    std::string value = in.value;
    switch (item->kind) {
        case K::Label:
        case K::Button:
        case K::Gauge: return "item " + quoted(in.item) + " is not a field" + where;
        case K::Check:
        case K::Radio:
            // On and off are accepted in any case and passed on in lower case.
            value = lower(value);
            if (value != "on" && value != "off") return "item " + quoted(in.item) + " takes on or off" + where;
            break;
        case K::List: {
            if (item->multiple) {
                // Several entries separated by '|': "set 2. Select Components = A.TXT|B.TXT".
                std::string chosen;
                // The value is split at '|'. Empty pieces are skipped, each other piece must equal
                // an entry exactly, and the chosen ones are joined with '\n', the form
                // chosenEntries reads back. "A.TXT||B.TXT" becomes "A.TXT\nB.TXT"; an empty value
                // clears the choice.
                for (size_t begin = 0; begin <= value.size();) {
                    size_t end = std::min(value.find('|', begin), value.size());
                    std::string_view name = std::string_view(value).substr(begin, end - begin);
                    auto entry = std::find(item->entries.begin(), item->entries.end(), name);
                    if (!name.empty() && entry == item->entries.end())
                        return "list " + quoted(in.item) + " has no entry " + quoted(name) + where;
                    if (!name.empty()) chosen += (chosen.empty() ? "" : "\n") + std::string(name);
                    begin = end + 1;
                }
                value = chosen;
                break;
            }
            // A single choice tries an exact match first, then one without regard to case, and
            // passes on the entry's own spelling, so "a.txt" becomes "A.TXT".
            auto entry = std::find(item->entries.begin(), item->entries.end(), value);
            if (entry == item->entries.end())
                entry = std::find_if(item->entries.begin(), item->entries.end(),
                                     [&](const std::string& e) { return equalNoCase(e, value); });
            if (entry == item->entries.end())
                return "list " + quoted(in.item) + " has no entry " + quoted(value) + where;
            value = *entry;
            break;
        }
        case K::Edit:
        case K::Spin:
            // Typing stops at the field's width.
            if (item->width > 0 && value.size() > static_cast<size_t>(item->width))
                value.resize(static_cast<size_t>(item->width));
            break;
        // A combo passes any text through; only the dialog's own set may refuse it.
        case K::Combo: break;
    }
    if (!dialog.set(item->key, value)) return "item " + quoted(in.item) + " refused " + quoted(value) + where;
    return std::nullopt;
}

const DialogItem* defaultButtonOf(const std::vector<DialogItem>& items) {
    // First choice: the first button that is default, enabled and visible.
    for (const DialogItem& item : items)
        if (item.kind == DialogItem::Kind::Button && item.isDefault && item.enabled && item.visible) return &item;
    // Fallback: the first cancel button; here being enabled is enough.
    for (const DialogItem& item : items)
        if (item.kind == DialogItem::Kind::Button && item.isCancel && item.enabled) return &item;
    return nullptr;
}

}  // namespace vorn::ui
