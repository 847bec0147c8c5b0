// The signals that the router's programs send each other, and the one way to receive them: the
// handler only notes the signal, and the main loop does the work.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace qm7 {

// To webs. These are real-time signals, with the same numbers on every host.
inline constexpr int SIG_DIAL_BASE = 40;  // Plus the link to dial, 0 to 5.
inline constexpr int SIG_FACTORY_DEFAULT = 51;
inline constexpr int SIG_WCN_UPDATE = 52;
// To ruletimer.
inline constexpr int SIG_RULE_ARM = SIGUSR1;
inline constexpr int SIG_RULE_RESET = SIGHUP;
inline constexpr int SIG_RULE_STOP = SIGUSR2;
// To wardproxy.
inline constexpr int SIG_PROXY_RELOAD = SIGHUP;
inline constexpr int SIG_PROXY_STOP = SIGTERM;
// To bvdpd.
inline constexpr int SIG_DISCOVERY_REQUEST = SIGUSR2;
inline constexpr int SIG_DISCOVERY_STOP = SIGTERM;

// From now on these signals are noted for takeSignal. They interrupt system calls with EINTR.
void watchSignals(std::initializer_list<int> signals);

// Whether the signal has come since it was last taken.
[[nodiscard]] bool takeSignal(int signal);

// Readable while a signal waits to be taken; -1 when none is watched. A loop that polls it cannot
// miss a signal that comes just before it goes to sleep.
int signalFd();

// For a forked child: the watched signals get their default action back and nothing is pending.
// The `kept` ones go on being watched, with a signalFd() of the child's own, so that the parent is
// not woken by them.
void forgetSignals(std::initializer_list<int> kept = {});

}  // namespace qm7
