// The parent process of the filtering proxy, from its start to its orderly stop.
#pragma once

#include <string>

namespace qm7 {

// Serves until SIG_PROXY_STOP or SIGINT. The program's exit status.
int runWardproxy(const std::string& configFile);

}  // namespace qm7
