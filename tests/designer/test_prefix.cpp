// Every test of this program runs with a prefix of its own, never the user's; it goes when
// the program ends.
#include "support/environment.h"
#include "support/temporary_folder.h"

namespace {

struct TemporaryPrefix {
    TemporaryPrefix() { environment.set("VORN_PREFIX", folder.path().string()); }
    vorn::test_support::TemporaryFolder folder{"corvin-tests"};
    vorn::test_support::ScopedEnvironment environment;
} const temporaryPrefix;

}  // namespace
