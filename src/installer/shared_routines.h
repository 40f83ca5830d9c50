// The enhanced installer's unzip, patch and rebuild steps, carried out by the kit's shared
// routines.
#pragma once

#include "installer/installation.h"

namespace vorn::installer {

class SharedRoutineSteps final : public EnhancedSteps {
public:
    TransferResult rebuild(const fs::path& target) override;
    TransferResult unzip(const fs::path& archive, const fs::path& directory) override;
    TransferResult patch(const fs::path& target, const fs::path& patchFile) override;
};

}  // namespace vorn::installer
