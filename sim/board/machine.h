// The router and the hosts around it. A machine is a set of namespaces held by one idle process.
#pragma once

#include <array>

#include "base/process.h"
#include "state.h"

namespace qm7::sim {

struct Machine {
    const char* name;
    Post post;
};

inline constexpr Machine router{"router", Post::Router}, pc1{"pc1", Post::Pc1},
    pc2{"pc2", Post::Pc2}, internet{"internet", Post::Internet};
inline constexpr std::array machines{router, pc1, pc2, internet};

// Holds the address that a PC has from the router, and exists only while it has one.
Path leaseFile(const State& state, const Machine& pc);

// A fresh network namespace for this process, with IPv4 only.
void unshareNetwork();

// Returns the pid of the holder once the machine can run programs. The router's holder is its
// init, which ends on SIGTERM and takes every process of the router with it.
pid_t startMachine(const State& state, const Machine& machine);

// Joins one namespace ("net", "mnt", ...) of a process. False when it has ended.
[[nodiscard]] bool joinNamespace(pid_t holder, const char* kind);

// Turns this process into the command, or into one that ends with the command's exit status. On
// the hosts it keeps its environment, descriptors and working folder.
[[noreturn]] void becomeCommand(const State& state, const Machine& machine,
                                const CommandLine& command);
// The same in a child.
pid_t startCommand(const State& state, const Machine& machine, const CommandLine& command);

}  // namespace qm7::sim
