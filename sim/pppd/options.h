// What pppd's command line and option files ask for, as far as the stand-in acts on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm7::sim {

struct PppOptions {
    unsigned unit = 0;
    bool isPppoe = false;
    std::vector<std::string> pidFiles;
    std::string user;
    std::string localAddress;  // Empty: the provider chooses.
    // A modem's call only.
    std::string device, connectScript, disconnectScript;
    bool locksDevice = false;
};

// "call PEER" for a modem, "SESSION" for PPPoE, "file OPTIONS tunnel CLIENT" for a tunnel.
// Nothing, after a message, when the words or a file cannot be read.
std::optional<PppOptions> readOptions(const std::vector<std::string>& words);

}  // namespace qm7::sim
