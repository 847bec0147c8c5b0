// The parent's children: making them, counting them and waiting for them.
#pragma once

#include <sys/types.h>

namespace qm7 {

// From now on the end of a child makes signalFd() readable. Unless the program is to stay in the
// foreground, it goes on in a session of its own without standard streams. False on failure.
[[nodiscard]] bool daemon_init(bool stayInForeground, int maxChildren);

// Collects the children that have ended, without waiting.
void daemon_reap_child();
bool daemon_has_room();

// As fork(2). The child watches the reload and stop signals for itself.
pid_t daemon_fork();

// Waits until every child has ended.
void daemon_fini();

}  // namespace qm7
