// Creating a patch as the patch dialog's Create button does it, for the dialog and for the
// batch command `kvmake patch`.
#pragma once

#include <functional>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>

#include "patch/make.h"

namespace vorn::patch {

// The older file's drive, directory and base name with the extension ".KVP".
std::string defaultPatchName(std::string_view older);

// The status-line text for a result of makePatch; the names as the user typed them.
std::string makeResultText(MakeResult, std::string_view older, std::string_view latest, std::string_view patch);

// The Create step: asks before erasing an existing patch file (No gives nothing), shows the
// progress text, runs makePatch on the typed paths and gives the patch the latest file's
// write time. `status` receives each status-line text. OutOfMemory has shown its box; the
// program is then to end with exit status 1.
std::optional<MakeResult> createPatch(std::string_view older, std::string_view latest, std::string_view patch,
                                      const std::function<void(const std::string&)>& status);

// `kvmake patch OLDER LATEST [PATCH]`: the Create step with the status texts on `out`, the
// patch name defaulting as in the dialog. Returns the exit status: 0 when the patch was
// created, else 1.
int runPatchCommand(std::string_view older, std::string_view latest, std::optional<std::string_view> patch,
                    std::FILE* out);

}  // namespace vorn::patch
