// The messages of the record layer, caption and text as the program shows them. `error` is
// the store's error as describe() gives it; `file` the file's name; `label` the file's label.
#pragma once

#include "ui/ui.h"

#include <string_view>

namespace vorn::store::messages {

using ui::Message;

Message invalidFile(std::string_view error, std::string_view file);
// Yes rebuilds the keys, No ends the program; Yes is the default.
Message invalidKey(std::string_view label);
Message keyRebuildError(std::string_view error, std::string_view file);
Message fileCreationError(std::string_view error, std::string_view file);
Message createdFileOpenError(std::string_view error, std::string_view file);
Message fileAccessError(std::string_view file, std::string_view error);
Message fieldContentsError(std::string_view field, std::string_view file);
Message referentialDeleteError(std::string_view label);
// `operation` names the transaction, as in "Delete".
Message transactionFramingError(std::string_view error, std::string_view operation, std::string_view label);
Message recordRetrievalError(std::string_view error, std::string_view label);
Message changedByAnotherStation();
// The form redisplays the other station's record.
Message recordWasNotUpdated();
Message updateOperationError(std::string_view error, std::string_view label);
Message deleteOperationError(std::string_view error, std::string_view label);
// Yes: try again; No: leave without saving; Cancel: back to the form.
Message recordUpdateErrorChanging();
// Yes: try again; No or Cancel: give up.
Message recordUpdateErrorDeleting();
Message recordInsertError(std::string_view error);
Message duplicateKeyError(std::string_view keyName);
// Asked when a changed form is closed. Yes: save; No: discard; Cancel: back to the form.
Message updateCancelled();

}  // namespace vorn::store::messages
