// Compiles the firewall, the MAC filter and the port triggers into the switch.
#pragma once

namespace qm7 {

// Rebuilds all of it. 0, or 1 when one of the owner's rules is not in force. A firewall row that
// the driver refuses is switched off in the record, and the rows after it are not installed.
int acl_tableDriverAccess();

// Adds the MAC filter's rules; `routine` names the caller in the messages. 0, or 1 when a row was
// malformed or refused; the other rows are installed all the same.
int macfilter_addRules(const char* routine);

}  // namespace qm7
