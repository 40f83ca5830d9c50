// "Select Directory For Import": the directory that Sub Add imports, typed or chosen with
// the "..." button.
#pragma once

#include "platform/ui_form.h"

#include <string>

namespace vorn::authoring {

class ImportDirectoryForm : public platform::FormModel {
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
    Reaction onPress(const platform::DialogItem&) override;
};

}  // namespace vorn::authoring
