// The parent's children: making them, and waiting for them. Which connection gets one is the
// admission's to say (wardproxy/admission.h).
#pragma once

#include <sys/types.h>

#include <functional>

namespace qm7 {

// From now on the end of a child makes signalFd() readable. Unless the program is to stay in the
// foreground, it goes on in a session of its own without standard streams. False on failure.
[[nodiscard]] bool daemon_init(bool stayInForeground);

// Collects the children that have ended, without waiting, and tells `ended` of each.
void daemon_reap_child(const std::function<void(pid_t child)>& ended);

// As fork(2). The child watches the reload and stop signals for itself.
pid_t daemon_fork();

// Waits until every child has ended.
void daemon_fini();

}  // namespace qm7
