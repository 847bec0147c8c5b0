// What pppd and the DHCP client run webs for: each hook stores what the link reports in the record
// and runs the link-up or link-down table. Hooks that are started together run one at a time.
#pragma once

#include <span>
#include <string_view>

namespace qm7 {

// Written at each pppd link-up for priority's link check: the peer, the first DNS server and
// pppd's last word, a line each.
inline constexpr char linkReportFile[] = "/var/tmp/ip.txt";
// The name of the card that priority dialled, for the status page. Gone when the 3G link goes down.
inline constexpr char dialledCardFile[] = "/var/tmp/cardinfo";

// pppd's hook, with its whole command line; the program name says which event it is. A malformed
// event is ignored with a message.
void ipupdown(std::span<const std::string_view> words);

// The DHCP client's hooks. The lease is in the environment.
void dhcpcIPBound();
void dhcpcDeconfig();

}  // namespace qm7
