#include "wardproxy/daemon.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/fd.h"
#include "base/signals.h"

namespace qm7 {

bool daemon_init(bool stayInForeground) {
    if (!stayInForeground && daemon(/*nochdir=*/1, /*noclose=*/0) != 0) return false;
    umask(S_IRWXO);
    watchSignals({SIGCHLD});
    return signalFd() >= 0;
}

void daemon_reap_child(const std::function<void(pid_t child)>& ended) {
    if (!takeSignal(SIGCHLD)) return;
    for (pid_t child; (child = waitpid(-1, nullptr, WNOHANG)) > 0;) ended(child);
}

pid_t daemon_fork() {
    // Until the child has a signalFd() of its own, its signals would wake the parent.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const pid_t pid = fork();
    if (pid == 0) {
        // Watched and not fatal, so that a child never ends halfway through a shared list.
        forgetSignals({SIG_PROXY_RELOAD, SIG_PROXY_STOP, SIGINT});
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return pid;
}

void daemon_fini() {
    while (retryOnSignal([] { return wait(nullptr); }) > 0) continue;
}

}  // namespace qm7
