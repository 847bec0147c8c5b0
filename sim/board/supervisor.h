// The first process of a powered board. It sets up the hosts, boots the router, and boots it again
// whenever its init ends. Everything on the board descends from it and ends with it.
#pragma once

#include "base/fd.h"
#include "state.h"

namespace qm7::sim {

// The caller is process 1 of a new pid namespace, in the board's user namespace.
[[noreturn]] void superviseBoard(const State& state, Fd forwardedPort, bool startDaemons);

}  // namespace qm7::sim
