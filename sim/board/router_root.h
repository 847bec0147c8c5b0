// The router's file system, made anew at each boot.
#pragma once

#include "state.h"

namespace qm7::sim {

// Assembles the root from sim/rootfs, the build's image, busybox and the host's libraries, and
// makes it the root of the caller's mount namespace. Only /var, /dev and /.board can be written.
void enterRouterRoot(const State& state);

}  // namespace qm7::sim
