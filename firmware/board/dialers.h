// Starting and stopping the programs that bring a wired WAN link up.
#pragma once

namespace qm7 {

// What SIG_DIAL_BASE is raised by to dial a link, and the driver's index for its dial-on-demand
// rules. Below these are the PPPoE sessions.
inline constexpr unsigned pptpIdentity = 4;
inline constexpr unsigned l2tpIdentity = 5;

// Each stops the running dialer, writes its files, and then arms dial on demand or dials, as the
// link's settings say. When a file cannot be written, a message says so and nothing is started.
void pppd_start(unsigned session);
void pptp_start(unsigned unit);
void l2tp_start(unsigned unit);

// Dials the link `signal` - SIG_DIAL_BASE now, with the files written earlier.
void pppd_start_dial(int signal);

// Hangs a PPPoE session up; it is not dialled again by itself.
void pppd_stop(unsigned session);

// Arms dial on demand: for all traffic, or for the destinations of that PPPoE session only.
void AddDemandRoute(unsigned identity, bool allTraffic);

void udhcpc_start();
// Has the DHCP client renew its lease, or starts one when there is none.
void udhcpc_renew();

}  // namespace qm7
