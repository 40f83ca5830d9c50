// The plug-in languages: the target-language codes for which installer language files lie
// in the home directory. Every project names one of them.
#pragma once

#include "authoring/records/browse_list.h"
#include "authoring/records/record_form.h"
#include "authoring/workspace.h"
#include "store/opening.h"

#include <string>
#include <string_view>

namespace vorn::authoring {

// The text of "Invalid Request".
inline constexpr std::string_view kChangesNotAllowed =
    "This procedure was called to change a record, however changes are not allowed for this procedure.  "
    "Press OK to return to the calling procedure";

// The language list, in code order. Opened with `selectMode` to pick a language (from the
// project form); Select is enabled only then.
class LanguageList : public BrowseList {
public:
    explicit LanguageList(Workspace&, bool selectMode = false);

    Reaction onAdd();
    // Refused with "Invalid Request": a code is changed by deleting it and adding the new one.
    Reaction onChange();
    // Refused while a project uses the language.
    Reaction onDelete();

protected:
    Reaction onPress(const DialogItem&) override;

private:
    Workspace& workspace_;
    store::FileUse languages_;
    store::FileUse projects_;
};

// The language form (adding only): the code, typed or taken from a chosen "KVID.*" file.
class LanguageForm : public RecordForm {
public:
    explicit LanguageForm(Workspace&);

    // "...": choose a language file; a cancel blanks the code and closes without saving.
    Reaction choose();
    Reaction ok();

protected:
    Reaction onPress(const DialogItem&) override;

private:
    Workspace& workspace_;
};

// The code of a chosen language file: the three characters after the first dot of the
// path's file name, clipped and in capitals ("kvid.ger" gives "GER").
std::string languageCodeOf(std::string_view chosenPath);

// Whether `code` is a language of the list (letter case ignored).
bool languageExists(Workspace&, std::string_view code);

// Adds a language code; false when it ended on an error message.
bool addLanguage(Workspace&, std::string_view code);

}  // namespace vorn::authoring
