// Takes the wireless settings from a Windows Connect Now stick, and leaves this device's profile
// on it. No link on the stick is followed: it could lead anywhere on the router.
#pragma once

#include <string>

namespace qm7 {

// When the settings in the record changed, webs is asked to save them and restart.
void wsnk_start(const std::string& directory);

}  // namespace qm7
