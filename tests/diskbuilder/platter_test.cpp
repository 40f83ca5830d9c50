/*
 * Tests the platter step's transfer target qualification and its confirmation and progress
 * dialogs, checked by their ids, item keys and reactions.
 */
#include "diskbuilder/platter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::diskbuilder {
namespace {

TEST(Platter, TransferTargetsQualifyToAFolderEndingInABackslash) {
    struct Case {
        const char* target;
        const char* qualified;
    };
    // Drive letters are uppercased and every result ends in a backslash, with one inserted after
    // the colon for a relative folder such as A:SUB.
    for (const auto& c : std::vector<Case>{{"A:", "A:\\"},
                                           {"b:", "B:\\"},
                                           {"A:\\", "A:\\"},
                                           {"A:\\MASTER", "A:\\MASTER\\"},
                                           {"A:SUB", "A:\\SUB\\"}}) {
        EXPECT_EQ(qualifyTransferTarget(c.target), c.qualified) << c.target;
    }
}

TEST(Platter, ConfirmationShowsTheTargetReadOnlyWithOkAsDefault) {
    ConfirmDialog dialog("A:");
    EXPECT_EQ(dialog.id(), "1");
    EXPECT_EQ(dialog.title(), "Disk Builder For Win32");
    auto items = dialog.items();
    // Returns a copy of the item with that key, or records a failure and returns an empty item.
    auto find = [&](const std::string& key) {
        for (const auto& item : items)
            if (item.key == key) return item;
        ADD_FAILURE() << "no item " << key;
        return ui::DialogItem{};
    };
    EXPECT_EQ(find("101").label, "A:");
    EXPECT_EQ(find("101").kind, ui::DialogItem::Kind::Label);
    EXPECT_TRUE(find("1").isDefault);
    EXPECT_TRUE(find("2").isCancel);
    // The target item is a label, so setting it is refused and pressing it keeps the dialog open.
    EXPECT_FALSE(dialog.set("101", "C:"));
    EXPECT_EQ(dialog.press("101"), ui::Dialog::Reaction::Stay);
    // Cancel closes without confirming; only OK sets confirmed.
    EXPECT_EQ(dialog.press("2"), ui::Dialog::Reaction::Close);
    EXPECT_FALSE(dialog.confirmed());
    EXPECT_EQ(dialog.press("1"), ui::Dialog::Reaction::Close);
    EXPECT_TRUE(dialog.confirmed());
}

TEST(Platter, ProgressDialogCarriesItsItemNumbers) {
    auto request = progressDialog();
    EXPECT_EQ(request.id, "3");
    EXPECT_EQ(request.cancelLabel, "&Cancel");
    std::vector<std::string> keys;
    for (const auto& item : request.items) keys.push_back(item.key);
    // The order of the keys is checked as well as their set.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"103", "104", "10", "11", "Total", "5", "Current", "7", "Remaining", "9"}));
}

}  // namespace
}  // namespace vorn::diskbuilder
