// The set-up wizard, whose steps stage their values in the working copies.
#pragma once

#include <optional>

#include "config/record.h"
#include "webs/reference/server/request.h"

namespace qm7::reference {

// Stages the DHCP server's switch and, when that is on, its pool. Whether it is on; nothing, with
// nothing staged, when a value does not fit its field.
std::optional<bool> stageDhcpPool(const Request& request);

// Saves what was staged for this connection type and restarts. It returns only after a failed save,
// which has been answered and has left the record as it was.
void finishWizard(Request& request, ConnType type);

}  // namespace qm7::reference
