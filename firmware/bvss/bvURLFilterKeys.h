// The names in bv.conf that the filter's loader, the logon and the settings' writer must agree on.
#pragma once

#include <string>
#include <string_view>

#include "base/strings.h"

namespace qm7 {

inline constexpr std::string_view filterModule = "url_filtering";
// Logons end after some idle time whenever this key is there, whatever its value.
inline constexpr std::string_view idleTimeoutKey = "idle_timeout";

// accountKey(3, "name") is "user3_name".
inline std::string accountKey(int account, std::string_view field) {
    return concat("user", std::to_string(account), "_", field);
}

// A policy's keys follow this prefix, or an account's.
inline constexpr char defaultPolicyPrefix[] = "default_";
inline constexpr std::string_view defaultPresetKey = "category_preset";
inline constexpr std::string_view accountPresetKey =
    "catetory_preset";  // Installed files' spelling.
inline constexpr std::string_view customCategoriesKey = "category_custom";

inline constexpr int scheduleEntries = 10;
// `field` is "day", "time_start" or "time_end".
inline std::string scheduleKey(const char* field, int entry) {
    return format("schedule_%s_%d", field, entry);
}

}  // namespace qm7
