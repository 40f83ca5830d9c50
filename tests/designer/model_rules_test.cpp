/*
 * Checks the designer's model rules. It covers which tag and tab identifiers are accepted, the CR
 * LF text format used to export and import dictionaries and tables, and event trees built from a
 * control kind's event set. Both import functions call a question callback; its yes or no decides
 * whether a field is skipped, added, or the import stops.
 */
#include "designer/dictionary_text.h"
#include "designer/names.h"
#include "sample_project.h"

#include <gtest/gtest.h>

namespace vorn::designer {
namespace {

// The third argument is the item being renamed, so its own current name is allowed. A name held by
// any control of any form, a form, a table, or the dictionary is a conflict.
TEST(Names, TagIdRule) {
    auto project = sample::richProject();
    CCtrlData& button = project->forms.items[0]->controls[2]->common;
    struct Case {
        const char* id;
        TagIdCheck expected;
    };
    const std::vector<Case> cases = {
        {"Button1", TagIdCheck::Ok},  // its own name
        {"Fresh_2", TagIdCheck::Ok},
        {"", TagIdCheck::NotIdentifier},
        {"two words", TagIdCheck::NotIdentifier},
        {"Field1", TagIdCheck::Conflict},     // a control of the same form
        {"SField1", TagIdCheck::Conflict},    // a control of another form
        {"Second", TagIdCheck::Conflict},     // a form
        {"Customers", TagIdCheck::Conflict},  // a table
        {"New Menu", TagIdCheck::NotIdentifier},
        {"Dictionary", TagIdCheck::Conflict},
    };
    for (const auto& c : cases) EXPECT_EQ(checkTagId(*project, c.id, &button), c.expected) << c.id;
    // A form may keep its own name as well.
    EXPECT_EQ(checkTagId(*project, "MainForm", &project->forms.items[0]->common), TagIdCheck::Ok);
    // The pointer names the owner to leave out: "Orders" belongs to another table, while
    // "Customers" is only the first table's own name.
    EXPECT_TRUE(nameInUse(*project, "Orders", &project->tables.items[0]->name));
    EXPECT_FALSE(nameInUse(*project, "Customers", &project->tables.items[0]->name));
}

// Returns a message string, empty when the id is accepted. A non-alphanumeric character such as
// "-" is refused, and so is another control's name on the same form.
TEST(Names, TabIdRule) {
    auto project = sample::richProject();
    const CFormData& form = *project->forms.items[0];
    const Control& button = *form.controls[2];
    EXPECT_EQ(checkTabId(form, button, ""), kTabIdEmpty);
    EXPECT_EQ(checkTabId(form, button, "a-b"), kTabIdNotAlphanumeric);
    EXPECT_EQ(checkTabId(form, button, "Field1"), kTabIdConflict);
    EXPECT_EQ(checkTabId(form, button, "Button1"), "");
}

// The export header carries the dictionary name, the description, the field count (1 here) and the
// reserved value 7. Each field follows as name, description, data type, byte size and edit mask.
// The Money type's defaults supply the 8 and the mask.
TEST(DictionaryText, ExportAndImportRoundTrip) {
    CDict dict;
    dict.description = "All fields";
    dict.reserved = 7;
    auto field = std::make_unique<CField>();
    field->name = "Price";
    field->dataType = "M - Money";
    dataTypeDefaults(field->dataType, field->bytes, field->editMask);
    dict.fields.push_back(std::move(field));
    const std::string text = dictionaryText(dict);
    EXPECT_EQ(text,
              "Corvin Dictionary: Dictionary,All fields,1,7\r\nPrice\r\n\r\nM - Money\r\n8\r\n$zzz,zzz,zz9.99-\r\n");

    CDict copy;
    importDictionaryText(copy, text, [](const std::string&) { return true; });
    ASSERT_EQ(copy.fields.size(), 1u);
    EXPECT_EQ(copy.fields[0]->editMask, "$zzz,zzz,zz9.99-");
}

// Importing a dictionary's own text asks once for each field already present. Yes skips that field
// and goes on, so the count stays at 2.
TEST(DictionaryText, ImportAsksOncePerExistingField) {
    auto project = sample::richProject();
    CDict& dict = *project->dictionary();
    const std::string text = dictionaryText(dict);
    std::vector<std::string> questions;
    importDictionaryText(dict, text, [&](const std::string& q) {
        questions.push_back(q);
        return true;
    });
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "This item: Name had in, so it not addin.\nDo you want to continue?");
    EXPECT_EQ(dict.fields.size(), 2u);
    // No stops at the first question.
    questions.clear();
    // Adds a record named "New" with four empty lines after it. Because No ends the import at the
    // first question, "New" is never reached.
    importDictionaryText(dict, text + "New\r\n\r\n\r\n\r\n\r\n", [&](const std::string& q) {
        questions.push_back(q);
        return false;
    });
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(dict.fields.size(), 2u);
}

// Name is in the dictionary, so it takes the dictionary's description instead of "ignored" but
// keeps its key from the text. Zip and Phone are unknown, so each raises a question. Yes for Zip
// adds it to both the table and the dictionary, and No for Phone drops it.
TEST(DictionaryText, TableImportTakesDictionaryFieldsAndAsksForUnknownOnes) {
    auto project = sample::richProject();
    CDict& dict = *project->dictionary();
    dict.fields[0]->description = "customer name";
    CTable table;
    const std::string text =
        "Corvin Table: T,,,text,3\r\nName\r\nignored\r\nX\r\nU - Unique Key\r\n"
        "Zip\r\nzip code\r\nA - Any Character\r\nN - No Key\r\n"
        "Phone\r\n\r\nP - Alpha Numeric\r\nN - No Key\r\n";
    std::vector<std::string> questions;
    importTableText(table, dict, text, [&](const std::string& q) {
        questions.push_back(q);
        return q.find("Zip") != std::string::npos;
    });
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1],
              "This item: Phone not found in dictionary, so it will not be added in.\nDo you want to continue?");
    ASSERT_EQ(table.fields.size(), 2u);
    EXPECT_EQ(table.fields[0]->field.description, "customer name");
    EXPECT_EQ(table.fields[0]->key, "U - Unique Key");
    EXPECT_EQ(table.fields[1]->field.name, "Zip");
    EXPECT_EQ(dict.fields.size(), 3u);
    // The table keeps its default name; the "T" in the header is not taken over.
    EXPECT_EQ(tableText(table).substr(0, 30), "Corvin Table: New Table,,,text");
}

// A list box's event set gives two event nodes, and only the first child carries the parent
// reference. A static text kind has an empty event set, so its trees get no event nodes.
TEST(EventTree, NewTreesFollowTheOwnersEvents) {
    auto tree = newEventTree(kindInfo(ControlKind::ListBox).events);
    ASSERT_EQ(tree->children.size(), 2u);
    EXPECT_EQ(tree->children[0]->text, "Selection Change");
    EXPECT_EQ(tree->children[1]->text, "Double Click");
    EXPECT_TRUE(tree->children[0]->parentReference);
    EXPECT_FALSE(tree->children[1]->parentReference);
    // A new first child takes the parent reference from the former one.
    tree->addFirstChild(sample::node("x", CEventItem::Statement));
    EXPECT_TRUE(tree->children[0]->parentReference);
    EXPECT_FALSE(tree->children[1]->parentReference);
    EXPECT_EQ(kindInfo(ControlKind::StaticText).events, 0u);
}

}  // namespace
}  // namespace vorn::designer
