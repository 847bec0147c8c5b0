// The set-up wizard, whose steps stage their values in the working copies.
#pragma once

#include <optional>

#include "config/record.h"
#include "webs/reference/server/request.h"

namespace qm7::reference {

// Stores the posted switch of the DHCP server and, when that is on, its pool into `server`. Whether
// it is on; nothing, with nothing stored, when a value does not fit its field. Whether the server
// then hands out addresses of the LAN is the caller's to ask (config/lan_rules.h).
std::optional<bool> stageDhcpPool(const Request& request, DhcpsCfgParam& server);

// Saves what was staged for this connection type and restarts. It returns only after a failed save,
// which has been answered and has left the record as it was.
void finishWizard(Request& request, ConnType type);

}  // namespace qm7::reference
