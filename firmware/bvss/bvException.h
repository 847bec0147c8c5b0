// The destination exception list: server addresses, kept in a text file with one to a line.
#pragma once

#include <string>

#include "base/address.h"

namespace qm7 {

// Reads the list that the configuration file names, and leaves the list's file sorted and holding
// only what was taken: the first 100 different addresses. Nothing changes when the configuration
// file cannot be read.
void bvexp_LoadSettings(const std::string& configFile);

// False for every address while the list is disabled.
bool bvexp_IsDstException(Ipv4 address);

}  // namespace qm7
