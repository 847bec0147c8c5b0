// The URL filter's module of bv.conf, as the file has it now.
#pragma once

#include <string>
#include <string_view>

#include "base/strings.h"
#include "libbvcfg/bvcfg.h"

namespace qm7 {

inline constexpr std::string_view filterModule = "url_filtering";
// Logons end after some idle time whenever this key is there, whatever its value.
inline constexpr std::string_view idleTimeoutKey = "idle_timeout";

// accountKey(3, "name") is "user3_name".
inline std::string accountKey(int account, std::string_view field) {
    return concat("user", std::to_string(account), "_", field);
}

class FilterFile {
public:
    // False when the file could not be read; it then has no keys.
    explicit operator bool() const { return file_ != nullptr; }

    bool has(std::string_view key) const { return find(key).has_value(); }
    // Empty for a missing key. The view lasts as long as this object.
    std::string_view text(std::string_view key) const { return find(key).value_or(""); }

private:
    std::optional<std::string_view> find(std::string_view key) const {
        return bvcfg_get_param_value(file_, filterModule, key);
    }

    BvcfgFile file_{bvConfFile};
};

}  // namespace qm7
