// What pppd and the DHCP client run webs for: each hook stores what the link reports in the record
// and runs the link-up or link-down table. Hooks that are started together run one at a time.
#pragma once

#include <span>
#include <string_view>

namespace qm7 {

// pppd's hook, with its whole command line; the program name says which event it is. A malformed
// event is ignored with a message.
void ipupdown(std::span<const std::string_view> words);

// The DHCP client's hooks. The lease is in the environment.
void dhcpcIPBound();
void dhcpcDeconfig();

}  // namespace qm7
