// How the router names itself to the security agents and the dashboard. A value that is not to be
// had is empty.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm7 {

// The LAN interface's MAC as 12 hexadecimal digits, and 4 check digits.
std::string bvGetBoxID();
std::string bvGetVendorID();
// The LAN address as the pages build their links from it: it ends in "/".
std::string bvGetBoxIp();
std::string bvGetBoxVersion();
// From the configuration file, cut to 255 characters.
std::optional<std::string> bvGetBoxActionURL();

std::array<uint8_t, 16> MD5Password(std::string_view text);

}  // namespace qm7
