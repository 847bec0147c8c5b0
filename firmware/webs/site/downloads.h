// The files that are made when they are asked for.
#pragma once

#include <string>

namespace qm7 {

// The configuration record as it is in memory, passwords included.
std::string DownloadCfg();

// The device report: versions, addresses, the radio and the modem cards. Empty when the radio is
// switched on and does not answer.
std::string DownloadChkList();

}  // namespace qm7
