// The parent's children: making them, counting them for each PC and waiting for them.
#pragma once

#include <sys/types.h>

#include "base/address.h"

namespace qm7 {

// From now on the end of a child makes signalFd() readable. Unless the program is to stay in the
// foreground, it goes on in a session of its own without standard streams. False on failure.
[[nodiscard]] bool daemon_init(bool stayInForeground, int maxChildren);

// Collects the children that have ended, without waiting.
void daemon_reap_child();
// Whether a connection from `pc` may have a child now; see wardproxy/child_share.h.
bool daemon_has_room(Ipv4 pc);

// As fork(2), for a connection from `pc`. The child watches the reload and stop signals for itself.
pid_t daemon_fork(Ipv4 pc);

// Waits until every child has ended.
void daemon_fini();

}  // namespace qm7
