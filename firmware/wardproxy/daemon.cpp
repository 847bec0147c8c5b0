#include "wardproxy/daemon.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/fd.h"
#include "base/signals.h"
#include "wardproxy/child_share.h"

namespace qm7 {
namespace {

int daemon_max_proc = 0;
ChildShare daemon_children;  // Those running, and whom each serves.

}  // namespace

bool daemon_init(bool stayInForeground, int maxChildren) {
    if (!stayInForeground && daemon(/*nochdir=*/1, /*noclose=*/0) != 0) return false;
    umask(S_IRWXO);
    daemon_max_proc = maxChildren;
    watchSignals({SIGCHLD});
    return signalFd() >= 0;
}

void daemon_reap_child() {
    if (!takeSignal(SIGCHLD)) return;
    for (pid_t child; (child = waitpid(-1, nullptr, WNOHANG)) > 0;) daemon_children.remove(child);
}

bool daemon_has_room(Ipv4 pc) {
    return daemon_children.hasRoomFor(pc, daemon_max_proc);
}

pid_t daemon_fork(Ipv4 pc) {
    // Until the child has a signalFd() of its own, its signals would wake the parent.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const pid_t pid = fork();
    if (pid > 0) daemon_children.add(pid, pc);
    if (pid == 0) {
        // Watched and not fatal, so that a child never ends halfway through a shared list.
        forgetSignals({SIG_PROXY_RELOAD, SIG_PROXY_STOP, SIGINT});
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return pid;
}

void daemon_fini() {
    while (daemon_children.size() > 0) {
        const pid_t child = retryOnSignal([] { return wait(nullptr); });
        if (child <= 0) return;
        daemon_children.remove(child);
    }
}

}  // namespace qm7
