// What the router does when its WAN link comes up or goes down, by connection type.
#pragma once

namespace qm7 {

// Programs the switch for the addresses that a hook has stored in the record, and starts the
// services that wait for the WAN. 0, or 1 when the record names a session that does not exist.
int board_ipUpEventTableDriverAccess();

// Takes the link out of the switch and the record, redials when the link is set to, and stops UPnP
// and the parental controls. 0, or 1 when it could not run to its end.
int board_ipDownEventTableDriverAccess();

}  // namespace qm7
