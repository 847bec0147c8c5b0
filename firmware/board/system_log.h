// The system log daemons and the driver's log modules.
#pragma once

#include <cstdint>

namespace qm7 {

inline constexpr char syslogdPidFile[] = "/var/run/syslogd.pid";
inline constexpr char klogdPidFile[] = "/var/run/klogd.pid";

// Switches on what the record asks for, and nothing off.
int log_init();

// Switch one module of a WAN session, and with the system log its two daemons. The record is left
// to the caller.
void enable_log(unsigned session, uint32_t module);
void disable_log(unsigned session, uint32_t module);

}  // namespace qm7
