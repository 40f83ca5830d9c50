// The registry: keys with string values, kept in <prefix>/system.reg.ini, written atomically.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

class Registry {
public:
    // The prefix's registry file, loaded.
    static Registry open();
    // Key paths are full ("HKEY_LOCAL_MACHINE\Software\...\GROUP"), compared without case.
    bool createKey(std::string_view key);
    bool setString(std::string_view key, std::string_view name, std::string_view value);
    std::optional<std::string> getString(std::string_view key, std::string_view name) const;
    bool keyExists(std::string_view key) const;
    bool deleteKey(std::string_view key);

private:
    bool save() const;
    std::string file_;
    // Keys in the case they were created; looked up without case.
    std::map<std::string, std::map<std::string, std::string>> keys_;
};

}  // namespace vorn::platform
