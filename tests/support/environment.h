// Environment variables set for a scope and put back as they were when it ends.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace vorn::test_support {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // No value removes the variable.
    void set(const std::string& name, const std::optional<std::string>& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> saved_;  // the value before the first change
};

}  // namespace vorn::test_support
