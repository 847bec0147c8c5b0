// The wireless settings file of a Windows Connect Now stick. Nothing in it is trusted.
#pragma once

#include <string>
#include <string_view>

#include "config/record_wireless.h"

namespace qm7 {

struct WcnResult {
    std::string configId;
    std::string configError;  // Empty when the settings were taken.
};

// Puts the file's network name and security settings into `card`: all of them or, when an element
// is missing or unusable, none.
WcnResult applyWcnSettings(std::string_view file, WlanCfgParam& card);

}  // namespace qm7
