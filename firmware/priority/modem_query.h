// Asking the modem whether its account is with the carrier that wants fewer and other pings.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace qm7 {

// Looks for the carrier in the modem's two Mobile IP profiles and keeps the answer for the
// functions below. The port must be free. Returns within `patience`, whatever the modem does:
// 0, or -1 when the port cannot be opened or written.
int modem_main(const std::string& port,
               std::chrono::milliseconds patience = std::chrono::seconds(5));

bool isSprintAccount();
// The realm of that account, when it is a plain host name.
std::optional<std::string> carrierRealm();

}  // namespace qm7
