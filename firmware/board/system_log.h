// The system log daemons and the driver's log modules.
#pragma once

namespace qm7 {

// Switches on what the record asks for, and nothing off.
int log_init();

}  // namespace qm7
