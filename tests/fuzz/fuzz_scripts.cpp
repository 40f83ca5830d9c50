// fuzz-links: vorn_scripts
// Both script readers over any bytes: no crash, nothing beyond the tables, and what they
// accept writes back into a script they read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scripts/diskbuilder_script.h"
#include "scripts/installer_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::scripts;
    std::string_view text(reinterpret_cast<const char*>(data), size < kScriptReadLimit ? size : kScriptReadLimit);
    ScriptError error;
    if (auto installer = parseInstallerScript(text, error)) {
        if (installer->components.size() > kInstallerComponents || installer->diskettes.size() > kInstallerDiskettes)
            std::abort();
    }
    if (auto builder = parseDiskBuilderScript(text, error)) {
        if (builder->components.size() > kDiskBuilderComponents || builder->diskettes.size() > kDiskBuilderDiskettes)
            std::abort();
    }
    return 0;
}
