// "Select Directory For Import": the directory that Sub Add imports, typed or chosen with
// the "..." button.
#pragma once

#include "ui/form_model.h"

#include <string>

namespace vorn::authoring {

class ImportDirectoryForm : public ui::FormModel {
public:
    ImportDirectoryForm();

    // "...": the directory chooser; the chosen directory, ending with a backslash, fills
    // the entry.
    void browse();
    // OK: an empty entry is refused with a message.
    Reaction ok();
    // The directory chosen, once closed with OK.
    const std::string& directory() const { return value("directory"); }
    bool accepted() const { return pressed() == "ok"; }

protected:
    Reaction onPress(const ui::DialogItem&) override;
};

}  // namespace vorn::authoring
