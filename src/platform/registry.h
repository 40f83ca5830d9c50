// The registry: keys with string values, kept in <prefix>/system.reg.ini, written atomically.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

class Registry {
public:
    // The prefix's registry file, loaded.
    static Registry open();
    // Key paths are full ("HKEY_LOCAL_MACHINE\Software\...\GROUP"), compared without case,
    // as are value names. A key exists when it or a key below it was created; deleting a key
    // deletes the keys below it. Setting a value creates its key. A key holding a line break,
    // or a name holding '=' or a line break or beginning with '[', is refused.
    bool createKey(std::string_view key);
    bool setString(std::string_view key, std::string_view name, std::string_view value);
    std::optional<std::string> getString(std::string_view key, std::string_view name) const;
    bool keyExists(std::string_view key) const;
    bool deleteKey(std::string_view key);

private:
    struct NoCase {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Values = std::map<std::string, std::string, NoCase>;
    // Keys in the case they were first created; looked up without case.
    using Keys = std::map<std::string, Values, NoCase>;

    static Keys load(const std::string& file);
    static bool save(const std::string& file, const Keys& keys);
    // Under the file's lock: re-reads it, applies `change` and, when that reports a change,
    // writes it back, so that the programs of one scene keep each other's changes.
    bool update(const std::function<bool(Keys&)>& change);

    std::string file_;
    Keys keys_;
};

}  // namespace vorn::platform
