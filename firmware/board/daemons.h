// Starting and stopping the outside daemons.
#pragma once

#include <string>

#include "base/process.h"

namespace qm7 {

inline constexpr char udhcpcPidFile[] = "/var/run/udhcpc.pid";
inline constexpr char udhcpdPidFile[] = "/var/run/udhcpd.pid";
inline constexpr char dnrdPidFile[] = "/var/run/dnrd.pid";
inline constexpr char upnpdPidFile[] = "/var/run/linuxigd.pid";
inline constexpr char ddnsPidFile[] = "/var/run/ez-ipupdate.pid";
inline constexpr char pptpPidFile[] = "/var/run/pptp.pid";
inline constexpr char l2tpdPidFile[] = "/var/run/l2tpd.pid";
inline constexpr char noIpPidFile[] = "/var/run/no-ip2.pid";
// pppd's own, for the modem's link ppp0.
inline constexpr char modemLinkPidFile[] = "/var/run/ppp0.pid";
// A tunnel's pppd is unit 0.
std::string pppdPidFile(unsigned unit);

// Both start a program detached, with a fixed environment; do_exec also gives it a session of its
// own. 0, or -1 after a message when no process could be made.
int runProgram(const CommandLine& command);
int do_exec(const CommandLine& command);

// Asks the daemon to end, kills it a second later and removes its pid file. -1 without a pid file.
int do_kill(const std::string& pidFile);

// Signals the daemon and removes its pid file, so that a reused pid is never signalled later.
void stopDaemon(const std::string& pidFile, int signal);

}  // namespace qm7
