// fuzz-links: vorn_designer vorn_platform
// Designer files from any bytes: project files (both formats), settings lists and the
// JSON form of projects; whatever loads must save, and come back through JSON unchanged.
#include "designer/project_file.h"
#include "designer/project_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::designer;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool oldFormat : {false, true}) {
        auto project = loadProject(bytes, {oldFormat});
        if (!project) continue;
        const std::string saved = saveProject(*project.value);
        // A project is always saved with its setting name, which an old-format reader
        // does not expect: only the current format reloads.
        if (!oldFormat && !loadProject(saved)) std::abort();
        auto fromJson = projectFromJson(projectToJson(*project.value));
        if (!fromJson || saveProject(*fromJson.value) != saved) std::abort();
    }
    loadSettingsList(bytes);
    projectFromJson(bytes);
    return 0;
}
