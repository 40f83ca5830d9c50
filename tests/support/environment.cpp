/*
 * Changes process environment variables for a scope. The first change of each name records its
 * value, or its absence, in saved_, and the destructor puts each back with setenv or unsetenv.
 */
#include "support/environment.h"

#include <cstdlib>

namespace vorn::test_support {

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ScopedEnvironment::remember(const std::string& name) {
    // Only the first change is remembered, so later ones cannot overwrite the value to restore.
    if (saved_.count(name)) return;
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
}

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
    remember(name);
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

void ScopedEnvironment::unset(const std::string& name) { set(name, std::nullopt); }

}  // namespace vorn::test_support
