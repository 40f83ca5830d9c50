// The throwaway database server of the tests that need one (tools/test-postgres.sh), whose
// address is in the file VORN_TEST_POSTGRES names.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace vorn::test_support {

// The server's libpq URI, or empty when the tests run without one.
inline std::string testServerAddress() {
    const char* file = std::getenv("VORN_TEST_POSTGRES");
    std::string address;
    if (file) std::getline(std::ifstream(file), address);
    return address;
}

}  // namespace vorn::test_support
