// Virtual servers: port mappings from the WAN to LAN hosts.
#pragma once

#include <vector>

#include "board/forwarded_rules.h"
#include "config/record.h"

namespace qm7 {

// Removes the mappings of ramServerpCfgParam and installs those of the record. 0, or 1 when the
// WAN is down (see wanAddress) or the driver refused a row, which is then switched off in the
// record; the rows after it are not installed.
int serverp_tableDriverAccess(unsigned session);

// PPTP, IPsec and H.323 servers are reached through an application-level gateway instead of a port
// mapping. For such a row, switches its gateway and returns 0; for any other, returns -1.
int vs_to_alg(const ServerpCfgParam& row, bool on);

// Add or remove one row's port mappings or gateway, whatever its switch and schedule say. They
// print a refusal and return the driver's result. A row whose server is the router itself is not
// added (see mayForwardTo), and its gateway is switched off; that is no refusal.
int addVirtualServer(unsigned session, Ipv4 wan, const ServerpCfgParam& row);
int removeVirtualServer(unsigned session, Ipv4 wan, const ServerpCfgParam& row);

// For a put-back after a refused save, once the record is back: the switch follows the session's
// rows and gateways as the record holds them, in place of those of ramServerpCfgParam, and the
// record stays as it is. A row that the driver refuses is not switched off, and neither the
// pass-through switches nor the rows' gateways are written into the gateways' list.
void reinstallVirtualServers(unsigned session);

// The port rules that the session's rows in force ask for under `wan`, whatever their hosts: rows
// that are switched on, complete and within their window, other than those of a gateway.
std::vector<ForwardedRule> virtualServerRules(unsigned session, Ipv4 wan);

// Whether a server, rule or host that is left out is told on the console.
enum class LeftOut : bool { Untold, Told };

// Gives the driver a session's gateway switches as they stand in the record, less a server that is
// no forwarding target (see mayForwardTo).
int alg_apply(unsigned session, LeftOut leftOut = LeftOut::Told);
// The console lines of alg_apply for the session's servers that it leaves out, and no more.
void tellLeftOutGatewayServers(unsigned session);

}  // namespace qm7
