// webs is one executable with several roles, chosen by its name and its first argument.
#pragma once

#include <span>
#include <string_view>

namespace qm7 {

// Plays the role that the command line names and returns the exit status. The flash bus is open
// and the record attached.
int playRole(std::span<const std::string_view> commandLine);

}  // namespace qm7
